// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "ui/message_box.h"

#include "ui/activation_return.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QHash>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace {

TMessageHandler& MessageHandler()
{
    static TMessageHandler handler;
    return handler;
}

std::function<void()>& ShowBeforeBox()
{
    static std::function<void()> show;
    return show;
}

QMessageBox::Icon IconOf(TMessageKind kind)
{
    switch (kind) {
    case TMessageKind::Information: return QMessageBox::Information;
    case TMessageKind::Warning: return QMessageBox::Warning;
    case TMessageKind::Error: return QMessageBox::Critical;
    case TMessageKind::None: break;
    }
    return QMessageBox::NoIcon;
}

// A key held down repeats into whatever has the keyboard: one that answered a box, or one
// that a tool pressed and never let go, would answer every box after it the moment it
// opens. A box is answered by keys pressed while it is open, not by repeats of a held one.
// A repeat is a release and a press at the same time; Qt marks it as such only when it
// finds both waiting together, so the times are compared as well (where there are any:
// keys sent to a window may all carry none).
class TRepeatsIgnored : public QObject {
public:
    explicit TRepeatsIgnored(const QWidget& box) : Box(box) { qApp->installEventFilter(this); }
    ~TRepeatsIgnored() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::KeyRelease)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (type == QEvent::KeyRelease) {
            Released[key->key()] = key->timestamp();
            return false;
        }
        const auto released = Released.constFind(key->key());
        const bool repeat = key->isAutoRepeat() ||
                            (key->timestamp() != 0 && released != Released.cend() &&
                             *released == key->timestamp());
        if (!repeat || !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != &Box)
            return false;
        // Taken as the box's own key, so that no shortcut acts on it either.
        event->accept();
        return true;
    }

private:
    const QWidget& Box;
    QHash<int, quint64> Released;  // the time each key was last let go
};

// The dialogs a box that falls due waits for, the latest last.
std::vector<QDialog*>& WaitedFor()
{
    static std::vector<QDialog*> dialogs;
    return dialogs;
}

void WaitForDialogs()
{
    // Guarded: a dialog may be gone by the time the one before it has closed.
    const std::vector<QPointer<QDialog>> dialogs(WaitedFor().begin(), WaitedFor().end());
    for (const QPointer<QDialog>& dialog : dialogs) {
        if (!dialog || !dialog->isVisible())
            continue;
        QEventLoop wait;
        QObject::connect(dialog, &QDialog::finished, &wait, &QEventLoop::quit);
        QObject::connect(dialog, &QObject::destroyed, &wait, &QEventLoop::quit);
        wait.exec();
    }
}

TMessageAnswer ShowModalBox(const TMessageRequest& request)
{
    const TActivationReturn back;
    QMessageBox box(IconOf(request.Kind), request.Title, request.Text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    const TRepeatsIgnored repeats(box);
    if (request.Buttons == TMessageButtons::Ok) {
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return TMessageAnswer::Ok;
    }
    QPushButton* goOn = box.addButton(QObject::tr("Continue"), QMessageBox::AcceptRole);
    box.addButton(QObject::tr("End program"), QMessageBox::DestructiveRole);
    box.setDefaultButton(goOn);
    box.setEscapeButton(goOn);
    box.exec();
    return box.clickedButton() == goOn ? TMessageAnswer::Continue : TMessageAnswer::End;
}

} // namespace

void SetMessageHandler(TMessageHandler handler)
{
    MessageHandler() = std::move(handler);
}

void SetShowBeforeBox(std::function<void()> show)
{
    ShowBeforeBox() = std::move(show);
}

TBoxesWaitFor::TBoxesWaitFor(QDialog& dialog) : Dialog(dialog)
{
    WaitedFor().push_back(&dialog);
}

TBoxesWaitFor::~TBoxesWaitFor()
{
    std::vector<QDialog*>& dialogs = WaitedFor();
    dialogs.erase(std::find(dialogs.begin(), dialogs.end(), &Dialog));
}

TMessageAnswer ShowMessageBox(const TMessageRequest& request)
{
    WaitForDialogs();
    if (ShowBeforeBox())
        ShowBeforeBox()();
    if (MessageHandler())
        return MessageHandler()(request);
    return ShowModalBox(request);
}

void ShowMessage(const QString& title, const QString& text, TMessageKind kind)
{
    ShowMessageBox({title, text, kind, TMessageButtons::Ok});
}

void ReportEscapedException(const QString& message)
{
    const TMessageRequest request{
        QObject::tr("Error"),
        message + QObject::tr("\n\nContinue with the program, or end it?"),
        TMessageKind::Error, TMessageButtons::ContinueOrEnd};
    if (ShowMessageBox(request) == TMessageAnswer::End)
        QCoreApplication::exit(EXIT_FAILURE);
}
