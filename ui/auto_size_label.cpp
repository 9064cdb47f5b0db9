// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "ui/auto_size_label.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyleOption>
#include <QTextDocument>

TAutoSizeLabel::TAutoSizeLabel(const QString& caption, QWidget* parent, bool glyphTiles)
    : QLabel(parent), UseTiles(glyphTiles)
{
    // Named before the caption is set, so that a screen reader's first look finds this
    // label's own accessible interface, not a plain label's.
    setAccessibleName(caption);
    setText(caption);
    Measure();
}

void TAutoSizeLabel::Announce()
{
    if (accessibleName() != text()) {
        setAccessibleName(text());
        return;
    }
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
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

void TAutoSizeLabel::paintEvent(QPaintEvent* event)
{
    if (!PaintFromTiles())
        QLabel::paintEvent(event);
}

bool TAutoSizeLabel::PaintFromTiles()
{
    // One plain line, left and centred in the height, with nothing round it: what the
    // program's labels are. Anything else QLabel paints.
    const QString caption = text();
    if (!UseTiles || caption.isEmpty() || frameWidth() != 0 || margin() != 0 || indent() >= 0 ||
        alignment() != (Qt::AlignLeft | Qt::AlignVCenter) || wordWrap() || buddy() ||
        layoutDirection() != Qt::LeftToRight || !isEnabled() || textFormat() == Qt::RichText ||
        textFormat() == Qt::MarkdownText ||
        (textFormat() == Qt::AutoText && Qt::mightBeRichText(caption)))
        return false;
    // The glyphs' background is what lies under the label: the first widget below it that
    // fills its own, or the window's.
    const QWidget* under = this;
    while (!under->autoFillBackground() && !under->isWindow() && under->parentWidget())
        under = under->parentWidget();
    const QBrush background = under->palette().brush(under->backgroundRole());
    if (background.style() != Qt::SolidPattern)
        return false;
    // Placed as the painter lays a line out in a rectangle: its height (ascent and descent)
    // centred.
    const QRect area = contentsRect();
    const QFontMetricsF metrics(font());
    const qreal top = area.y() + (area.height() - (metrics.ascent() + metrics.descent())) / 2;
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    if (!Tiles.Place(&painter, font(), area.x(), top, caption,
                     option.palette.brush(foregroundRole()).color().rgba(), background.color().rgba()))
        return false;
    Tiles.CopyPlaced(&painter, area);
    return true;
}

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
    resize(std::max(width(), sizeHint().width()), height());
}

TAutoSizeLabelAccessible::TAutoSizeLabelAccessible(TAutoSizeLabel* label)
    : QAccessibleWidget(label, QAccessible::StaticText)
{
}

QString TAutoSizeLabelAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Name)
        return static_cast<const QLabel*>(widget())->text();
    return QAccessibleWidget::text(kind);
}
