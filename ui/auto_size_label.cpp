// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "ui/auto_size_label.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetricsF>

TAutoSizeLabel::TAutoSizeLabel(const QString& caption, QWidget* parent) : QLabel(parent)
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
