/*
 * Supplies message boxes, menu items, a periodic timer, repaint pacing, a self-widening label and
 * a text grid on top of Qt. Message requests meet in one function, which asks an installed handler
 * first and opens a modal box otherwise. The timer compares periods due with timeouts delivered
 * and adds events while it is behind. A cell write changes the grid's model at once; a queued call
 * then announces the changed area to the view, whose delegate draws plain cells from cached
 * glyphs. Catch-up timeouts, deferred repaints and cell announcements all need control to return
 * to the event loop.
 */
#include "ui/platform.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QGlyphRun>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Holds the one handler shared by SetMessageHandler and ShowMessageBox. Being local to the
// function, it is constructed on first use, whatever the order in which other static objects
// start.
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
    // Only a null title is replaced by the application's name; a title that is empty but not null
    // is kept.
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
    // Escape and the box's close button count as Continue, so the program ends only when its own
    // button is pressed.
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

// RunHandler calls this from its catch blocks and is noexcept, so an exception leaving this
// function would terminate the program. Choosing to end only asks the event loop to stop with a
// failure code; control still returns to the caller first.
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
    // The menu is the item's parent and deletes it; addAction alone would not take ownership.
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
        // A face whose digits advance 9 pixels is stretched to 92 percent, since 100 * 8.25 / 9
        // rounds to 92. Twelve characters then take about 99 pixels. A face already narrow enough
        // is left as it is.
        const qreal advance = QFontMetricsF(font).horizontalAdvance(QLatin1Char('0'));
        const qreal wanted = 0.55 * 15;
        if (advance > wanted)
            font.setStretch(qRound(100 * wanted / advance));
    }
    return font;
}

void TTickSchedule::Begin(qint64 now, qint64 period)
{
    Origin = now;
    // Behind divides by the period, so an interval of zero must not reach it as zero.
    Period = std::max<qint64>(period, 1);
    Delivered = 0;
}

// Tells whether another timeout is owed, by comparing whole periods since Origin with those
// counted as delivered. It also changes state: a backlog over the limit restarts the count at now,
// and the missed periods are forgotten.
bool TTickSchedule::Behind(qint64 now)
{
    const qint64 due = (now - Origin) / Period;
    // The larger bound wins: at a 1 ms period the limit is 20 periods, while at 15 ms the time
    // bound gives only 1 and the limit is 3.
    const qint64 limit = std::max(MaxBacklogPeriods, MaxBacklogNanoseconds / Period);
    if (due - Delivered > limit) {
        Begin(now, Period);
        return false;
    }
    // With a 1 ms period, 5.4 ms after Origin, 5 periods are due; if 4 were delivered, one more is
    // owed.
    return due > Delivered;
}

TTimer::TTimer(QObject* parent) : QTimer(parent)
{
    setTimerType(Qt::PreciseTimer);
    Clock.start();
}

// Handles two kinds of event: the timer's own periodic ones and the zero-delay ones started by
// Deliver to make up a lost period. Both end in Deliver, so a catch-up can ask for the next one
// until the schedule is level.
void TTimer::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == CatchUpId) {
        // startTimer repeats until killed, and each request must give one timeout only. Clearing
        // the id also lets Deliver ask again.
        QObject::killTimer(CatchUpId);
        CatchUpId = 0;
        // A stop or restart since the catch-up was asked for cancels it.
        if (!isActive() || timerId() != ScheduledId)
            return;
        Schedule.CountDelivered();
        // QTimer emits timeout only for an event carrying its own id, so the catch-up is passed on
        // under that id.
        QTimerEvent periodic(timerId());
        Deliver(&periodic);
        return;
    }
    if (event->timerId() != timerId()) {
        QTimer::timerEvent(event);
        return;
    }
    // Every start and every change of interval gives the timer a new id.
    if (ScheduledId != timerId()) {
        // The first event after a start becomes the schedule's origin and is not counted as
        // delivered; the first period falls due one interval later.
        ScheduledId = timerId();
        Schedule.Begin(Clock.nsecsElapsed(), qint64{interval()} * 1000000);
    } else {
        Schedule.CountDelivered();
    }
    Deliver(event);
}

void TTimer::Deliver(QTimerEvent* event)
{
    // The timeout handlers run inside this call and may stop or restart the timer, so its state is
    // checked only afterwards. After a restart the ids differ, and the old schedule is not used to
    // judge the new run.
    QTimer::timerEvent(event);
    if (CatchUpId == 0 && isActive() && timerId() == ScheduledId &&
        Schedule.Behind(Clock.nsecsElapsed()))
        CatchUpId = QObject::startTimer(0);
}

TRepaintPacer::TRepaintPacer(QWidget* window) : QObject(window), Window(window)
{
    Deferred.setSingleShot(true);
    Deferred.setTimerType(Qt::PreciseTimer);
    connect(&Deferred, &QTimer::timeout, this, [this] {
        // The posted request passes through eventFilter like any other. Its low priority lets
        // changes already queued at normal priority join the same paint.
        QCoreApplication::postEvent(Window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    });
    window->installEventFilter(this);
}

qint64 TRepaintPacer::FrameNanoseconds() const
{
    const QScreen* screen = Window->screen();
    // Without a screen, or with a reported rate below 1 Hz, 60 Hz is assumed, which gives a frame
    // of 16,666,666 ns.
    const qreal rate = screen && screen->refreshRate() >= 1 ? screen->refreshRate() : 60.0;
    return static_cast<qint64>(1e9 / rate);
}

bool TRepaintPacer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Window || event->type() != QEvent::UpdateRequest)
        return false;
    // Before the first paint the clock is not valid, and the request goes through without a wait.
    const qint64 wait = SincePaint.isValid() ? FrameNanoseconds() - SincePaint.nsecsElapsed() : 0;
    // The request Qt posted is held back; the window's pending changes stay marked and are
    // all painted by the request posted when the frame is due.
    if (wait > 0) {
        // One running timer serves every request held back meanwhile. The wait is rounded up to a
        // whole millisecond, 12,666,666 ns becoming 13 ms, because a timer that fired early would
        // only have its request held back again.
        if (!Deferred.isActive())
            Deferred.start(static_cast<int>((wait + 999999) / 1000000));
        return true;
    }
    SincePaint.start();
    return false;
}

TAutoSizeLabel::TAutoSizeLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent)
{
    Measure();
}

void TAutoSizeLabel::SetCaption(const QString& caption)
{
    setText(caption);
    // Measuring a caption costs a text layout; the status line changes every tick but
    // mostly in its digits, which keep the width where all digits share one advance.
    if (!SameWidthAsMeasured(caption))
        Measure();
}

void TAutoSizeLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        Measure();
}

// True when the caption differs from the measured one only by digits standing in for digits: "Step
// 19" and "Step 20" match, but "Step 9" and "Step 10" differ in length and do not. Measured may be
// several captions old, which does no harm, as digits stay in the same places.
bool TAutoSizeLabel::SameWidthAsMeasured(const QString& caption) const
{
    if (!DigitsShareAdvance || caption.size() != Measured.size())
        return false;
    auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar now = caption[i], before = Measured[i];
        if (now != before && !(isDigit(now) && isDigit(before)))
            return false;
    }
    return true;
}

void TAutoSizeLabel::Measure()
{
    const QFontMetricsF metrics(font());
    const qreal zero = metrics.horizontalAdvance(QLatin1Char('0'));
    DigitsShareAdvance = true;
    for (char digit = '1'; digit <= '9'; ++digit)
        DigitsShareAdvance = DigitsShareAdvance && metrics.horizontalAdvance(QLatin1Char(digit)) == zero;
    Measured = text();
    // Taking the larger width means the label only grows here; its height is left alone.
    resize(std::max(width(), sizeHint().width()), height());
}

TStringGridModel::TStringGridModel(int columns, int rows, QObject* parent)
    : QAbstractTableModel(parent),
      Columns(static_cast<std::size_t>(columns), std::vector<QString>(static_cast<std::size_t>(rows))),
      Rows(rows), DataFont(GridFont(false)), TitleFont(GridFont(true))
{
}

int TStringGridModel::rowCount(const QModelIndex& parent) const
{
    // Qt asks this for children of a cell too; a table has none, so a valid parent gets 0.
    return parent.isValid() ? 0 : Rows;
}

int TStringGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(Columns.size());
}

QVariant TStringGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const bool title = index.row() == 0 || index.column() == 0;
    switch (role) {
    case Qt::DisplayRole:
        return Cell(index.column(), index.row());
    case Qt::FontRole:
        return title ? TitleFont : DataFont;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::BackgroundRole:
        return title ? QVariant(QApplication::palette().button()) : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags TStringGridModel::flags(const QModelIndex& index) const
{
    if (index.row() == 0 || index.column() == 0)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void TStringGridModel::SetColumnCount(int columns)
{
    const int current = columnCount();
    if (columns < current) {
        // Qt needs the range announced before the data changes and closed after it. Going from 5
        // columns to 3 removes 3 to 4, both ends included.
        beginRemoveColumns(QModelIndex(), columns, current - 1);
        Columns.resize(static_cast<std::size_t>(columns));
        endRemoveColumns();
    } else if (columns > current) {
        beginInsertColumns(QModelIndex(), current, columns - 1);
        Columns.resize(static_cast<std::size_t>(columns), std::vector<QString>(static_cast<std::size_t>(Rows)));
        endInsertColumns();
    }
}

// Gives a reference into the stored texts, so it must not be kept once its column may be removed.
// A position outside the table yields a shared empty text.
const QString& TStringGridModel::Cell(int column, int row) const
{
    static const QString none;
    if (column < 0 || column >= columnCount() || row < 0 || row >= Rows)
        return none;
    return Columns[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
}

void TStringGridModel::SetCell(int column, int row, const QString& text)
{
    if (column < 0 || column >= columnCount() || row < 0 || row >= Rows)
        return;
    QString& cell = Columns[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
    if (cell == text)
        return;
    cell = text;
    // A negative FirstChangedColumn means no announcement is pending. The first change queues one;
    // later changes only widen the rectangle, so writes to column 1, row 2 and column 4, row 1 are
    // announced as columns 1 to 4, rows 1 to 2.
    if (FirstChangedColumn < 0) {
        FirstChangedColumn = LastChangedColumn = column;
        FirstChangedRow = LastChangedRow = row;
        QMetaObject::invokeMethod(this, &TStringGridModel::AnnounceChanges, Qt::QueuedConnection);
        return;
    }
    FirstChangedColumn = std::min(FirstChangedColumn, column);
    LastChangedColumn = std::max(LastChangedColumn, column);
    FirstChangedRow = std::min(FirstChangedRow, row);
    LastChangedRow = std::max(LastChangedRow, row);
}

void TStringGridModel::AnnounceChanges()
{
    if (FirstChangedColumn < 0)
        return;
    // Columns removed since the change was recorded are no longer there to announce.
    const int lastColumn = std::min(LastChangedColumn, columnCount() - 1);
    if (FirstChangedColumn <= lastColumn)
        emit dataChanged(index(FirstChangedRow, FirstChangedColumn), index(LastChangedRow, lastColumn),
                         {Qt::DisplayRole});
    // The mark is reset even when every changed column was removed, otherwise SetCell would never
    // queue another announcement.
    FirstChangedColumn = LastChangedColumn = FirstChangedRow = LastChangedRow = -1;
}

void TGridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    if (option.state & (QStyle::State_Selected | QStyle::State_HasFocus)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.isValid())
        painter->fillRect(option.rect, background.value<QBrush>());
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (option.state & QStyle::State_Active) ? QPalette::Normal
                                                                               : QPalette::Inactive;
    // Placed as the style places a one-line layout: its whole-pixel height centred in
    // the cell less the margins, the baseline on the whole pixel at or above one ascent
    // below its top.
    const QFont font = index.data(Qt::FontRole).value<QFont>();
    const QFontMetricsF metrics(font);
    const QRect text = option.rect.adjusted(margin, 0, -margin, 0);
    // With an ascent of 13.6 and a descent of 3.9 in a 24-pixel cell, the height is 17, the top 3
    // and the baseline 16 pixels below the cell's top.
    const int height = static_cast<int>(metrics.ascent() + metrics.descent());
    const int top = text.y() + (text.height() - height) / 2;
    painter->save();
    painter->setFont(font);
    painter->setPen(option.palette.color(group, QPalette::Text));
    // Text wider than the cell is cut at the margins; intersecting keeps the clip the view has
    // already set.
    painter->setClipRect(text, Qt::IntersectClip);
    const QPointF baseline(text.x(), std::floor(top + metrics.ascent()));
    const QString caption = index.data(Qt::DisplayRole).toString();
    if (!DrawGlyphs(painter, font, baseline, caption))
        painter->drawText(baseline, caption);
    painter->restore();
}

// Finds the face by comparing fonts, and fills in a new entry on first use. The reference points
// into Faces, so it holds only until another face is added.
const TGridCellDelegate::TGlyphs& TGridCellDelegate::GlyphsFor(const QFont& font) const
{
    for (const TGlyphs& face : Faces)
        if (face.Font == font)
            return face;
    TGlyphs face;
    face.Font = font;
    face.Raw = QRawFont::fromFont(font);
    QString ascii;
    // Control characters are included so that a glyph's place in the list equals its character
    // code.
    for (char16_t c = 0; c < 128; ++c)
        ascii += QChar(c);
    const QList<quint32> indexes = face.Raw.glyphIndexesForString(ascii);
    const QList<QPointF> advances = face.Raw.advancesForGlyphIndexes(indexes);
    for (int c = 0; c < 128 && c < indexes.size() && c < advances.size(); ++c) {
        face.Index[static_cast<std::size_t>(c)] = indexes[c];
        face.Advance[static_cast<std::size_t>(c)] = advances[c];
    }
    Faces.push_back(face);
    return Faces.back();
}

// Returns false before anything is drawn, so paint can fall back to drawText without painting the
// text twice. Glyph index 0 is the font's missing glyph and also takes that way.
bool TGridCellDelegate::DrawGlyphs(QPainter* painter, const QFont& font, QPointF baseline,
                                   const QString& text) const
{
    const TGlyphs& face = GlyphsFor(font);
    if (!face.Raw.isValid())
        return false;
    QList<quint32> indexes;
    QList<QPointF> positions;
    indexes.reserve(text.size());
    positions.reserve(text.size());
    // Positions start at zero and are relative to the baseline point given to drawGlyphRun.
    QPointF pen;
    for (const QChar c : text) {
        const auto code = static_cast<std::size_t>(c.unicode());
        // Anything but printable ASCII goes the long way, through the shaper.
        if (code < 32 || code >= 127 || face.Index[code] == 0)
            return false;
        indexes.append(face.Index[code]);
        positions.append(pen);
        pen += face.Advance[code];
    }
    QGlyphRun run;
    run.setRawFont(face.Raw);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    painter->drawGlyphRun(baseline, run);
    return true;
}

TStringGrid::TStringGrid(int columns, int rows, QWidget* parent)
    : QTableView(parent), Texts(new TStringGridModel(columns, rows, this))
{
    setModel(Texts);
    setItemDelegate(new TGridCellDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setDefaultSectionSize(110);
    // Without an explicit minimum, Qt derives one from the style and font, which could keep
    // sections from being made narrower.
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
    setFont(GridFont(false));
}

QFont TStringGrid::CellFont(int column, int row) const
{
    // Asks the model, as the delegate does, so the answer is the font the cell is painted with.
    // Model indexes take the row first, unlike this class's own methods.
    return Texts->data(Texts->index(row, column), Qt::FontRole).value<QFont>();
}
