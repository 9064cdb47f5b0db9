#pragma once

// The thin layer between the program's windows and Qt: it supplies the behaviour the
// windows expect where Qt's own differs (menu check marks, message boxes, the error box
// for an exception that escapes a handler).

#include <QAbstractButton>
#include <QAction>
#include <QString>
#include <QTableWidget>
#include <QTimer>

#include <exception>
#include <functional>

enum class TMessageKind { None, Information, Warning, Error };
enum class TMessageButtons { Ok, ContinueOrEnd };
enum class TMessageAnswer { Ok, Continue, End };

struct TMessageRequest {
    QString Title;
    QString Text;
    TMessageKind Kind = TMessageKind::None;
    TMessageButtons Buttons = TMessageButtons::Ok;
};

// Every box the program shows passes through here. Tests install a handler that answers
// at once; an empty handler restores the real modal boxes.
using TMessageHandler = std::function<TMessageAnswer(const TMessageRequest&)>;
void SetMessageHandler(TMessageHandler handler);
TMessageAnswer ShowMessageBox(const TMessageRequest& request);

// A modal box with one OK button.
void ShowMessage(const QString& title, const QString& text, TMessageKind kind);

// The default error box: the user goes on with the program or ends it.
void ReportEscapedException(const QString& message);

template <class Handler>
void RunHandler(Handler&& handler) noexcept
{
    try {
        handler();
    } catch (const std::exception& error) {
        ReportEscapedException(QString::fromUtf8(error.what()));
    } catch (...) {
        ReportEscapedException(QStringLiteral("Unknown error"));
    }
}

// A menu item whose check mark only its handler moves: Qt flips a checkable action
// before "triggered" fires, so the flip is undone here before the handler runs.
QAction* AddMenuItem(QWidget* menu, const QString& caption, bool checked = false,
                     bool checkable = true);

template <class Form>
void ConnectClick(QAction* item, Form* form, void (Form::*handler)(QObject*))
{
    QObject::connect(item, &QAction::triggered, form, [item, form, handler] {
        if (item->isCheckable())
            item->setChecked(!item->isChecked());
        RunHandler([&] { (form->*handler)(item); });
    });
}

template <class Form>
void ConnectClick(QAbstractButton* button, Form* form, void (Form::*handler)(QObject*))
{
    QObject::connect(button, &QAbstractButton::clicked, form, [button, form, handler] {
        RunHandler([&] { (form->*handler)(button); });
    });
}

template <class Form>
void ConnectTimer(QTimer* timer, Form* form, void (Form::*handler)(QObject*))
{
    QObject::connect(timer, &QTimer::timeout, form, [timer, form, handler] {
        RunHandler([&] { (form->*handler)(timer); });
    });
}

// A read-only table whose row 0 and column 0 are title cells.
class TStringGrid : public QTableWidget {
public:
    TStringGrid(int columns, int rows, QWidget* parent);
    QString Cell(int column, int row) const;
    void SetCell(int column, int row, const QString& text);

private:
    void StyleCell(QTableWidgetItem* cell, int column, int row) const;
    QFont DataFont;
    QFont TitleFont;
};

// "Consolas" where it exists, otherwise a monospaced face of the same pixel height.
QFont GridFont(bool bold);
