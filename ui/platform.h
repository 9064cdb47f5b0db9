#pragma once

// The thin layer between the program's windows and Qt: it supplies the behaviour the
// windows expect where Qt's own differs (menu check marks, message boxes, the error box
// for an exception that escapes a handler).

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QString>
#include <QAbstractTableModel>
#include <QFont>
#include <QStyledItemDelegate>
#include <QRawFont>
#include <QTableView>
#include <QElapsedTimer>
#include <QTimer>

#include <array>
#include <exception>
#include <functional>
#include <vector>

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

// Counts a periodic timer's periods from its first event, so that periods the event loop
// skipped can be made up: Qt rounds every wait up to a whole millisecond and drops an
// event that comes a period late, which at a 1 ms interval costs one event in fifteen.
class TTickSchedule {
public:
    // A backlog longer than both of these is dropped rather than made up in a burst:
    // a stall of a few milliseconds is made up, a long one is not.
    static constexpr qint64 MaxBacklogPeriods = 3;
    static constexpr qint64 MaxBacklogNanoseconds = 20'000'000;

    void Begin(qint64 now, qint64 period);
    void CountDelivered() { ++Delivered; }
    // Whether a period has passed that no event was delivered for.
    bool Behind(qint64 now);

private:
    qint64 Origin = 0;
    qint64 Period = 1;
    qint64 Delivered = 0;
};

// A periodic timer that keeps its rate: one timeout per period on average, each in an
// event of its own, where a plain QTimer loses the periods its loop overran.
class TTimer : public QTimer {
public:
    explicit TTimer(QObject* parent);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void Deliver(QTimerEvent* event);

    QElapsedTimer Clock;
    TTickSchedule Schedule;
    int ScheduledId = 0;
    int CatchUpId = 0;
};

// Repaints a window at most once per refresh of its screen. At the fastest timer the
// program changes the windows a thousand times a second; a screen shows sixty of them,
// and painting the other nine hundred and forty would cost more than the simulation.
// Every change still reaches the screen: the last one is painted within one refresh.
class TRepaintPacer : public QObject {
public:
    explicit TRepaintPacer(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    qint64 FrameNanoseconds() const;

    QWidget* Window;
    QElapsedTimer SincePaint;
    QTimer Deferred;
};

// A label as wide as its caption, never narrower, whatever the caption becomes.
class TAutoSizeLabel : public QLabel {
public:
    TAutoSizeLabel(const QString& caption, QWidget* parent);
    void SetCaption(const QString& caption);

protected:
    void changeEvent(QEvent* event) override;

private:
    bool SameWidthAsMeasured(const QString& caption) const;
    void Measure();

    QString Measured;
    bool DigitsShareAdvance = false;
};

// The texts of a TStringGrid, column by column. Row 0 and column 0 are title cells.
class TStringGridModel : public QAbstractTableModel {
public:
    TStringGridModel(int columns, int rows, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The grid shows no headers; a screen reader should not read out row numbers either.
    QVariant headerData(int, Qt::Orientation, int) const override { return {}; }
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void SetColumnCount(int columns);
    const QString& Cell(int column, int row) const;
    void SetCell(int column, int row, const QString& text);

private:
    // A tick rewrites forty cells; the views hear of them as one block when control
    // returns to the event loop, so that they mark one rectangle for repainting, not forty.
    void AnnounceChanges();

    std::vector<std::vector<QString>> Columns;
    int Rows;
    QFont DataFont;
    QFont TitleFont;
    int FirstChangedColumn = -1, LastChangedColumn = -1;
    int FirstChangedRow = -1, LastChangedRow = -1;
};

// Paints a plain text cell the way the style does, with one text layout where the style
// takes three; selected or focused cells are left to the style.
class TGridCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    // The glyphs of one face for the ASCII characters, found once: the cells hold
    // numbers in a monospaced face, which need no shaping.
    struct TGlyphs {
        QFont Font;
        QRawFont Raw;
        std::array<quint32, 128> Index{};
        std::array<QPointF, 128> Advance{};
    };
    const TGlyphs& GlyphsFor(const QFont& font) const;
    bool DrawGlyphs(QPainter* painter, const QFont& font, QPointF baseline, const QString& text) const;

    mutable std::vector<TGlyphs> Faces;
};

// A read-only table of texts whose row 0 and column 0 are title cells.
class TStringGrid : public QTableView {
public:
    TStringGrid(int columns, int rows, QWidget* parent);
    int columnCount() const { return Texts->columnCount(); }
    int rowCount() const { return Texts->rowCount(); }
    void setColumnCount(int columns) { Texts->SetColumnCount(columns); }
    QString Cell(int column, int row) const { return Texts->Cell(column, row); }
    void SetCell(int column, int row, const QString& text) { Texts->SetCell(column, row, text); }
    QFont CellFont(int column, int row) const;

private:
    TStringGridModel* Texts;
};

// "Consolas" where it exists, otherwise a monospaced face of the same pixel height.
QFont GridFont(bool bold);
