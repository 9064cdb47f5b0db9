#include "ui/platform.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace {

TMessageHandler& MessageHandler()
{
    static TMessageHandler handler;
    return handler;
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

TMessageAnswer ShowModalBox(const TMessageRequest& request)
{
    QMessageBox box(IconOf(request.Kind),
                    request.Title.isNull() ? QApplication::applicationDisplayName() : request.Title,
                    request.Text, QMessageBox::NoButton, QApplication::activeWindow());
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

TMessageAnswer ShowMessageBox(const TMessageRequest& request)
{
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

QAction* AddMenuItem(QWidget* menu, const QString& caption, bool checked, bool checkable)
{
    auto* item = new QAction(caption, menu);
    item->setCheckable(checkable);
    item->setChecked(checked);
    menu->addAction(item);
    return item;
}

QFont GridFont(bool bold)
{
    QFont font(QStringLiteral("Consolas"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(15);
    font.setBold(bold);
    // A stand-in face is narrowed to Consolas's advance (0.55 of the height), so that the
    // twelve-character cells fit their 110-pixel columns as they were laid out for.
    if (QFontInfo(font).family() != QLatin1String("Consolas")) {
        const qreal advance = QFontMetricsF(font).horizontalAdvance(QLatin1Char('0'));
        const qreal wanted = 0.55 * 15;
        if (advance > wanted)
            font.setStretch(qRound(100 * wanted / advance));
    }
    return font;
}

TStringGrid::TStringGrid(int columns, int rows, QWidget* parent)
    : QTableWidget(rows, columns, parent), DataFont(GridFont(false)), TitleFont(GridFont(true))
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setDefaultSectionSize(110);
    horizontalHeader()->setMinimumSectionSize(1);
    // All eight rows fit without a scroll bar.
    verticalHeader()->setDefaultSectionSize(24);
    verticalHeader()->setMinimumSectionSize(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setFont(DataFont);
}

QString TStringGrid::Cell(int column, int row) const
{
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}

void TStringGrid::SetCell(int column, int row, const QString& text)
{
    if (QTableWidgetItem* cell = item(row, column)) {
        cell->setText(text);
        return;
    }
    auto* cell = new QTableWidgetItem(text);
    StyleCell(cell, column, row);
    setItem(row, column, cell);
}

void TStringGrid::StyleCell(QTableWidgetItem* cell, int column, int row) const
{
    cell->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (row == 0 || column == 0) {
        cell->setFont(TitleFont);
        cell->setFlags(Qt::ItemIsEnabled);
        cell->setBackground(palette().button());
    } else {
        cell->setFont(DataFont);
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
}
