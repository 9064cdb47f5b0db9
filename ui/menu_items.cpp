// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "ui/menu_items.h"

QAction* AddMenuItem(QWidget* menu, const QString& caption, bool checked, bool checkable)
{
    auto* item = new QAction(caption, menu);
    item->setCheckable(checkable);
    item->setChecked(checked);
    menu->addAction(item);
    return item;
}
