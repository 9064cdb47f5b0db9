// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "test_support.h"

#include "simulation/catalogue.h"
#include "ui/handlers.h"
#include "ui/help_window.h"
#include "ui/plotting.h"
#include "ui/results_grid.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <stdexcept>

// What assistive technology reads from the program: each control's accessible name, value,
// text and state, and its actions, as Qt's accessibility layer hands them to a screen reader.
class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void mainWindowControls_data();
    void mainWindowControls();
    void controlsFollowTheRun();
    void menuItems();
    void gridCells();
    void numberCellHeaders_data();
    void numberCellHeaders();
    void headersLeaveTheGridAsItLooks();
    void statusLineHeardOnPauseAndStop();
    void screenReaderHearsEachFrame();
    void orbitViewControls_data();
    void orbitViewControls();
    void helpWindow();
    void messageBoxes_data();
    void messageBoxes();

private:
    std::unique_ptr<TProgramFixture> Program;
    QString PreviousFolder;
};

namespace {

std::map<QString, QWidget*> MainWindowControls()
{
    return {
        {"Label1", fOrbits->Label1},       {"laSimulation", fOrbits->laSimulation},
        {"cbMercury", fOrbits->cbMercury}, {"cbVenus", fOrbits->cbVenus},
        {"cbEarth", fOrbits->cbEarth},     {"cbMars", fOrbits->cbMars},
        {"cbJupiter", fOrbits->cbJupiter}, {"cbSaturn", fOrbits->cbSaturn},
        {"cbUranus", fOrbits->cbUranus},   {"cbNeptune", fOrbits->cbNeptune},
        {"cbPluto", fOrbits->cbPluto},     {"btAll", fOrbits->btAll},
        {"btNone", fOrbits->btNone},       {"btStart", fOrbits->btStart},
        {"btPause", fOrbits->btPause},     {"btOrbits", fOrbits->btOrbits},
    };
}

std::map<QString, QWidget*> OrbitViewControls()
{
    std::map<QString, QWidget*> controls{
        {"imOrbits", fDraw->imOrbits}, {"edStep", fDraw->edStep}, {"btClose", fDraw->btClose},
        {"shSun5", fDraw->shSun5},     {"shSun10", fDraw->shSun10}};
    for (unsigned n = 1; n <= PlanetTotal; ++n) {
        const QString planet = QString::fromUtf8(PlanetNames[n]);
        controls["sh" + planet] = fDraw->shPlanets[n];
        controls["im" + planet] = fDraw->imPlanets[n];
    }
    return controls;
}

QString Caption(QWidget* control)
{
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    return {};
}

QString Name(QObject* object)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Name) : QStringLiteral("<no accessible interface>");
}

// Presses a control the way a screen reader does, through its accessible action. Qt
// animates the click: it lands when control returns to the event loop, so callers wait.
bool Press(QObject* object)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    QAccessibleActionInterface* actions = face ? face->actionInterface() : nullptr;
    if (!actions)
        return false;
    const QStringList names = actions->actionNames();
    const QString action = names.contains(QAccessibleActionInterface::pressAction())
                               ? QAccessibleActionInterface::pressAction()
                               : QAccessibleActionInterface::toggleAction();
    if (!names.contains(action))
        return false;
    actions->doAction(action);
    return true;
}

// A screen reader finds a control only by walking down from its window.
bool Reachable(QAccessibleInterface* face, QWidget* window)
{
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(window);
    for (QAccessibleInterface* up = face; up; up = up->parent())
        if (up == top)
            return true;
    return false;
}

void CollectDescendants(QAccessibleInterface* face, QList<QAccessibleInterface*>& found)
{
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface* child = face->child(i);
        found << child;
        CollectDescendants(child, found);
    }
}

QStringList DescendantNames(QAccessibleInterface* face, QAccessible::Role role)
{
    QList<QAccessibleInterface*> all;
    CollectDescendants(face, all);
    QStringList names;
    for (QAccessibleInterface* each : all)
        if (each->role() == role)
            names << each->text(QAccessible::Name);
    return names;
}

// One line per menu item, "Menu/Submenu/Item", "[x]" or "[ ]" after a checkable one,
// "-" for a separator: once as the widgets hold them, once as a screen reader hears them.
QString MenuLine(const QString& path, const QString& name, bool separator, bool checkable,
                 bool checked)
{
    if (separator)
        return path + "-";
    return path + name + (checkable ? (checked ? " [x]" : " [ ]") : "");
}

void ListActions(const QList<QAction*>& actions, const QString& path, QStringList& lines)
{
    for (QAction* action : actions) {
        lines << MenuLine(path, action->text(), action->isSeparator(), action->isCheckable(),
                          action->isChecked());
        if (action->menu())
            ListActions(action->menu()->actions(), path + action->text() + "/", lines);
    }
}

void ListAccessibleItems(QAccessibleInterface* menu, const QString& path, QStringList& lines)
{
    for (int i = 0; i < menu->childCount(); ++i) {
        QAccessibleInterface* item = menu->child(i);
        const QString name = item->text(QAccessible::Name);
        lines << MenuLine(path, name, item->role() == QAccessible::Separator,
                          item->state().checkable, item->state().checked);
        for (int j = 0; j < item->childCount(); ++j)
            if (item->child(j)->role() == QAccessible::PopupMenu)
                ListAccessibleItems(item->child(j), path + name + "/", lines);
    }
}

QStringList AccessibleMenuLines()
{
    QStringList lines;
    ListAccessibleItems(QAccessible::queryAccessibleInterface(fOrbits->mMenu), QString(), lines);
    return lines;
}

QStringList GridTexts()
{
    QStringList texts;
    for (int row = 0; row < fOrbits->grOrbits->rowCount(); ++row)
        for (int column = 0; column < fOrbits->grOrbits->columnCount(); ++column)
            texts << fOrbits->grOrbits->Cell(column, row);
    return texts;
}

QStringList AccessibleGridTexts(QAccessibleTableInterface* table)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        for (int column = 0; column < table->columnCount(); ++column) {
            QAccessibleInterface* cell = table->cellAt(row, column);
            texts << (cell ? cell->text(QAccessible::Name) : QStringLiteral("<no cell>"));
        }
    return texts;
}

// The grid's own texts without any header data, as the grid was before its headers spoke.
class TNoHeaders : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant headerData(int, Qt::Orientation, int) const override { return {}; }
};

} // namespace

void TestAccessibility::init()
{
    PreviousFolder = QDir::currentPath();
    Program = std::make_unique<TProgramFixture>();
}

void TestAccessibility::cleanup()
{
    Program.reset();
    QDir::setCurrent(PreviousFolder);
}

void TestAccessibility::mainWindowControls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QAccessible::Role>("role");
    for (const char* label : {"Label1", "laSimulation"})
        QTest::newRow(label) << label << QAccessible::StaticText;
    for (const char* box : {"cbMercury", "cbVenus", "cbEarth", "cbMars", "cbJupiter", "cbSaturn",
                            "cbUranus", "cbNeptune", "cbPluto"})
        QTest::newRow(box) << box << QAccessible::CheckBox;
    for (const char* button : {"btAll", "btNone", "btStart", "btPause", "btOrbits"})
        QTest::newRow(button) << button << QAccessible::Button;
}

void TestAccessibility::mainWindowControls()
{
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    QWidget* widget = MainWindowControls().at(control);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(face);
    QCOMPARE(face->role(), role);
    QVERIFY(!Caption(widget).isEmpty());
    QCOMPARE(face->text(QAccessible::Name), Caption(widget));
    QVERIFY(Reachable(face, fOrbits));
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        QVERIFY(face->state().checkable);
        const bool before = box->isChecked();
        QCOMPARE(bool(face->state().checked), before);
        QVERIFY(Press(box));
        QTRY_COMPARE(box->isChecked(), !before);
        QCOMPARE(bool(face->state().checked), !before);
    }
}

void TestAccessibility::controlsFollowTheRun()
{
    QCOMPARE(Name(fOrbits), QString("2D Trelmaris Simulation"));
    QVERIFY(Press(fOrbits->btNone));
    QTRY_VERIFY(!fOrbits->cbMercury->isChecked());
    for (unsigned n = 1; n <= PlanetTotal; ++n)
        QVERIFY(!fOrbits->cbPlanets[n]->isChecked());
    QVERIFY(Press(fOrbits->btAll));
    QTRY_VERIFY(fOrbits->cbMercury->isChecked());
    for (unsigned n = 1; n <= PlanetTotal; ++n)
        QVERIFY(fOrbits->cbPlanets[n]->isChecked());

    TickOnly({3});
    const QString idleStatus = Name(fOrbits->laSimulation);
    QVERIFY(Press(fOrbits->btStart));
    QTRY_VERIFY(RunState().Running);
    QCOMPARE(Name(fOrbits->btStart), QString("Stop"));
    QCOMPARE(Name(fOrbits->laSimulation), fOrbits->laSimulation->text());
    QVERIFY(Name(fOrbits->laSimulation) != idleStatus);
    QVERIFY(QAccessible::queryAccessibleInterface(fOrbits->cbEarth)->state().disabled);

    QVERIFY(Press(fOrbits->btPause));
    QTRY_COMPARE(Name(fOrbits->btPause), QString("Resume"));
    QVERIFY(!fOrbits->tiOrbits->isActive());
    QVERIFY(Press(fOrbits->btPause));
    QTRY_COMPARE(Name(fOrbits->btPause), QString("Pause"));
    QVERIFY(fOrbits->tiOrbits->isActive());
    QVERIFY(Press(fOrbits->btStart));
    QTRY_VERIFY(!RunState().Running);
    QCOMPARE(Name(fOrbits->btStart), QString("Start"));
    QVERIFY(!QAccessible::queryAccessibleInterface(fOrbits->cbEarth)->state().disabled);
}

void TestAccessibility::menuItems()
{
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(fOrbits->mMenu);
    QVERIFY(bar);
    QVERIFY(Reachable(bar, fOrbits));
    QStringList expected;
    ListActions(fOrbits->mMenu->actions(), QString(), expected);
    QCOMPARE(AccessibleMenuLines(), expected);
    for (const char* line : {"Simulation/Exit", "Settings/Simulation time step/1 day [x]",
                             "Settings/Timer interval/  10 msec [x]",
                             "Settings/Turn revolution messages off [ ]", "Help/Application help",
                             "Help/Technical info", "Help/About"})
        QVERIFY2(expected.contains(line), line);

    // The check marks a screen reader hears follow the settings as they change.
    fOrbits->mSettingsTimer1->trigger();
    QVERIFY(AccessibleMenuLines().contains("Settings/Timer interval/    1 msec [x]"));
    QVERIFY(AccessibleMenuLines().contains("Settings/Timer interval/  10 msec [ ]"));

    // Choosing an item through the accessible layer runs its handler.
    QAccessibleInterface* help = bar->child(2)->child(0);
    QCOMPARE(help->role(), QAccessible::PopupMenu);
    QAccessibleInterface* about = help->child(2);
    QCOMPARE(about->text(QAccessible::Name), QString("About"));
    QVERIFY(about->actionInterface());
    about->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(Program->Recorder->Boxes.size(), std::size_t(1));
    QCOMPARE(Program->Recorder->Boxes[0].Title, QString("About \"Trelmaris\""));
}

void TestAccessibility::gridCells()
{
    TickOnly({3, 5});
    QTest::mouseClick(fOrbits->btStart, Qt::LeftButton);
    QVERIFY(RunState().Running);
    TStringGrid* grid = fOrbits->grOrbits;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(grid);
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::Table);
    QCOMPARE(face->text(QAccessible::Name), QString("Results"));
    QVERIFY(Reachable(face, fOrbits));
    // The hidden headers give a screen reader the titles the grid shows, no numbers the
    // screen does not show.
    QStringList titles;
    for (int column = 1; column < grid->columnCount(); ++column)
        titles << grid->Cell(column, 0);
    titles << "Mass" << "Volume" << "Orbit period" << "Position X" << "Position Y"
           << "Velocity X" << "Velocity Y";
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface* child = face->child(i);
        if (child && (child->role() == QAccessible::ColumnHeader || child->role() == QAccessible::RowHeader)) {
            const QString name = child->text(QAccessible::Name);
            QVERIFY2(name.isEmpty() || titles.contains(name), qPrintable(name));
        }
    }
    QAccessibleTableInterface* table = face->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), grid->rowCount());
    QCOMPARE(table->columnCount(), grid->columnCount());
    QCOMPARE(grid->columnCount(), 4);

    QAccessibleInterface* sun = table->cellAt(0, 1);
    QVERIFY(sun);
    QCOMPARE(sun->role(), QAccessible::Cell);
    QCOMPARE(sun->text(QAccessible::Name), QString("Sun"));
    QCOMPARE(sun->tableCellInterface()->rowIndex(), 0);
    QCOMPARE(sun->tableCellInterface()->columnIndex(), 1);
    QVERIFY(!sun->state().editable);
    QCOMPARE(AccessibleGridTexts(table), GridTexts());

    // A tick rewrites the positions and velocities; a screen reader reads the new texts.
    const QStringList firstFrame = GridTexts();
    fOrbits->tiOrbitsTimer(fOrbits->tiOrbits);
    QVERIFY(WaitForFrame());
    QVERIFY(GridTexts() != firstFrame);
    QCOMPARE(AccessibleGridTexts(table), GridTexts());
    QTest::mouseClick(fOrbits->btStart, Qt::LeftButton);
}

void TestAccessibility::numberCellHeaders_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("quantity");
    QTest::newRow("Earth, Position X") << 4 << 2 << "Earth" << "Position X";
    QTest::newRow("Earth, Position Y") << 5 << 2 << "Earth" << "Position Y";
    QTest::newRow("Jupiter, Velocity Y") << 7 << 3 << "Jupiter" << "Velocity Y";
    QTest::newRow("Sun, Mass") << 1 << 1 << "Sun" << "Mass";
    QTest::newRow("Jupiter, Orbit period") << 3 << 3 << "Jupiter" << "Orbit period";
}

// A screen reader names the body and the quantity of the number it reads: the body's
// title as the cell's column header, the quantity's as its row header.
void TestAccessibility::numberCellHeaders()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, body);
    QFETCH(QString, quantity);
    TickOnly({3, 5});
    QTest::mouseClick(fOrbits->btStart, Qt::LeftButton);
    QAccessibleTableInterface* table =
        QAccessible::queryAccessibleInterface(fOrbits->grOrbits)->tableInterface();
    QVERIFY(table);
    QAccessibleInterface* cell = table->cellAt(row, column);
    QVERIFY(cell && cell->tableCellInterface());
    QCOMPARE(cell->text(QAccessible::Name), fOrbits->grOrbits->Cell(column, row));
    const QList<QAccessibleInterface*> columnHeaders = cell->tableCellInterface()->columnHeaderCells();
    const QList<QAccessibleInterface*> rowHeaders = cell->tableCellInterface()->rowHeaderCells();
    // Qt makes the header cells anew for each caller and leaves them to it; a screen reader's
    // bridge registers them, and so does this test, to free them.
    const auto freeHeaders = qScopeGuard([&] {
        for (QAccessibleInterface* header : columnHeaders + rowHeaders)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(header));
    });
    QCOMPARE(columnHeaders.size(), 1);
    QCOMPARE(rowHeaders.size(), 1);
    QCOMPARE(columnHeaders[0]->role(), QAccessible::ColumnHeader);
    QCOMPARE(columnHeaders[0]->text(QAccessible::Name), body);
    QCOMPARE(rowHeaders[0]->role(), QAccessible::RowHeader);
    QCOMPARE(rowHeaders[0]->text(QAccessible::Name), quantity);
    QCOMPARE(table->columnDescription(column), body);
    QCOMPARE(table->rowDescription(row), quantity);
    QTest::mouseClick(fOrbits->btStart, Qt::LeftButton);
}

// The headers speak to a screen reader only: the grid on the screen, pixel for pixel, is
// the grid without them.
void TestAccessibility::headersLeaveTheGridAsItLooks()
{
    TickOnly({3, 5});
    QTest::mouseClick(fOrbits->btStart, Qt::LeftButton);
    fOrbits->tiOrbits->stop();
    fOrbits->show();
    QVERIFY(QTest::qWaitForWindowExposed(fOrbits));
    QVERIFY(WaitForFrame());
    TStringGrid* grid = fOrbits->grOrbits;
    QVERIFY(!grid->horizontalHeader()->isVisible());
    QVERIFY(!grid->verticalHeader()->isVisible());
    const QImage withHeaders = grid->grab().toImage();
    QAbstractItemModel* own = grid->model();
    TNoHeaders plain;
    plain.setSourceModel(own);
    grid->setModel(&plain);
    const QImage without = grid->grab().toImage();
    grid->setModel(own);
    QCOMPARE(grid->grab().toImage(), withHeaders);
    QCOMPARE(withHeaders, without);
    QTest::mouseClick(fOrbits->btStart, Qt::LeftButton);
}

// The status line changes with every frame of a run, too often for a screen reader to
// speak; it is told of the step when the run halts, on Pause and on Stop. Qt sends no
// accessibility event without a screen reader's bridge, so what the reader is told is
// read where the label keeps it: its accessible name, set by the announcement, which
// keeps QLabel from telling of each frame's caption. What a reader reads of the line is
// the caption on show all along.
void TestAccessibility::statusLineHeardOnPauseAndStop()
{
    TickOnly({3});
    QTest::mouseClick(fOrbits->btStart, Qt::LeftButton);
    fOrbits->tiOrbits->stop();
    QVERIFY(WaitForFrame());
    TAutoSizeLabel* line = fOrbits->laSimulation;
    const auto tick = [] {
        fOrbits->tiOrbitsTimer(fOrbits->tiOrbits);
        return WaitForFrame();
    };
    const QString told = line->accessibleName();
    QVERIFY(!told.isEmpty());
    for (int i = 0; i < 5; ++i)
        QVERIFY(tick());
    QCOMPARE(line->accessibleName(), told);
    QCOMPARE(Name(line), QString("Simulation - Day = 6:"));

    QTest::mouseClick(fOrbits->btPause, Qt::LeftButton);
    QCOMPARE(line->accessibleName(), QString("Simulation - Day = 6:"));
    QTest::mouseClick(fOrbits->btPause, Qt::LeftButton);
    fOrbits->tiOrbits->stop();
    QVERIFY(tick());
    QCOMPARE(line->accessibleName(), QString("Simulation - Day = 6:"));
    QCOMPARE(Name(line), QString("Simulation - Day = 7:"));
    QTest::mouseClick(fOrbits->btStart, Qt::LeftButton);
    QCOMPARE(line->accessibleName(), QString("Simulation - Day = 7:"));
    QCOMPARE(Name(line), QString("Simulation - Day = 7:"));
}

// The grid and the step box change once a frame, not once a tick, so that a screen reader
// is told of them once a frame; what it reads then is the last tick's.
void TestAccessibility::screenReaderHearsEachFrame()
{
    TickOnly({3, 5});
    QTest::mouseClick(fOrbits->btStart, Qt::LeftButton);
    fOrbits->tiOrbits->stop();
    fDraw->show();
    QVERIFY(WaitForFrame());
    int stepNotices = 0;
    QList<int> gridRows;
    connect(fDraw->edStep, &QLineEdit::textChanged, this, [&] { ++stepNotices; });
    connect(fOrbits->grOrbits->model(), &QAbstractItemModel::dataChanged, this,
            [&](const QModelIndex& from, const QModelIndex& to) {
                for (int row = from.row(); row <= to.row(); ++row)
                    gridRows << row;
            });
    for (int i = 0; i < 16; ++i)
        fOrbits->tiOrbitsTimer(fOrbits->tiOrbits);
    QCOMPARE(stepNotices, 0);
    QVERIFY(WaitForFrame());
    QCOMPARE(stepNotices, 1);
    QCOMPARE(gridRows, QList<int>({4, 5, 6, 7}));
    QCOMPARE(Name(fOrbits->laSimulation), QString("Simulation - Day = 17:"));
    QCOMPARE(QAccessible::queryAccessibleInterface(fDraw->edStep)->text(QAccessible::Value),
             QString("Day = 17"));
    QAccessibleTableInterface* table =
        QAccessible::queryAccessibleInterface(fOrbits->grOrbits)->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->cellAt(4, 3)->text(QAccessible::Name),
             MotionCellText(RunState().OrbitInfos[2].PositionX));
    QTest::mouseClick(fOrbits->btStart, Qt::LeftButton);
}

void TestAccessibility::orbitViewControls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    QTest::newRow("edStep") << "edStep" << QAccessible::EditableText << "Step";
    QTest::newRow("btClose") << "btClose" << QAccessible::Button << "Close";
    QTest::newRow("imOrbits") << "imOrbits" << QAccessible::Graphic << "Orbits";
    QTest::newRow("shSun5") << "shSun5" << QAccessible::Graphic << "Sun";
    QTest::newRow("shSun10") << "shSun10" << QAccessible::Graphic << "Sun";
    for (unsigned n = 1; n <= PlanetTotal; ++n) {
        const QString planet = QString::fromUtf8(PlanetNames[n]);
        QTest::addRow("sh%s", PlanetNames[n]) << "sh" + planet << QAccessible::Graphic << planet;
        QTest::addRow("im%s", PlanetNames[n]) << "im" + planet << QAccessible::Graphic << planet;
    }
}

void TestAccessibility::orbitViewControls()
{
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    TickOnly({3});
    QTest::mouseClick(fOrbits->btStart, Qt::LeftButton);
    QWidget* widget = OrbitViewControls().at(control);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(face);
    QCOMPARE(face->text(QAccessible::Name), name);
    QVERIFY(Reachable(face, fDraw));
    if (widget == fDraw->edStep) {
        fDraw->show();
        QVERIFY(!fDraw->edStep->text().isEmpty());
        QCOMPARE(face->text(QAccessible::Value), fDraw->edStep->text());
        QVERIFY(face->state().readOnly);
    }
    QCOMPARE(face->role(), role);
    QTest::mouseClick(fOrbits->btStart, Qt::LeftButton);
}

void TestAccessibility::helpWindow()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QDir::setCurrent(folder.path()));
    QFile help("help.txt");
    QVERIFY(help.open(QIODevice::WriteOnly));
    help.write("How to use it\nTick planets.\n");
    help.close();

    fOrbits->mHelpHelp->trigger();
    QVERIFY(fHelp->isVisible());
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(fHelp);
    QVERIFY(window);
    QCOMPARE(window->text(QAccessible::Name), QString("2D Trelmaris Simulation"));
    QCOMPARE(window->role(), QAccessible::Window);

    QAccessibleInterface* memo = QAccessible::queryAccessibleInterface(fHelp->memoHelp);
    QVERIFY(memo);
    QVERIFY(Reachable(memo, fHelp));
    QCOMPARE(memo->role(), QAccessible::EditableText);
    QCOMPARE(memo->text(QAccessible::Name), QString("Help text"));
    const QString shown = "How to use it\nTick planets.";
    QCOMPARE(fHelp->memoHelp->toPlainText(), shown);
    QCOMPARE(memo->text(QAccessible::Value), shown);
    QAccessibleTextInterface* text = memo->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, text->characterCount()), shown);

    QAccessibleInterface* close = QAccessible::queryAccessibleInterface(fHelp->btClose);
    QVERIFY(close);
    QVERIFY(Reachable(close, fHelp));
    QCOMPARE(close->role(), QAccessible::Button);
    QCOMPARE(close->text(QAccessible::Name), QString("Close"));
    QVERIFY(Press(fHelp->btClose));
    QTRY_VERIFY(!fHelp->isVisible());
}

void TestAccessibility::messageBoxes_data()
{
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("About box") << "about" << "About \"Trelmaris\"" << AboutText << QStringList{"OK"};
    QTest::newRow("rejected selection") << "no planets" << "Invalid selection"
                                        << "No planet(s) selected!" << QStringList{"OK"};
    QTest::newRow("default error box") << "escaped exception" << "Error" << "Disk on fire"
                                       << QStringList{"Continue", "End program"};
    QTest::newRow("revolution message") << "Earth's revolution" << "2D Trelmaris Simulation"
                                        << "Sun revolution accomplished for Earth after 365.256 days"
                                        << QStringList{"OK"};
}

void TestAccessibility::messageBoxes()
{
    QFETCH(QString, opening);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QStringList, buttons);

    struct {
        bool Opened = false;
        QAccessible::Role Role = QAccessible::NoRole;
        QString Name, Value, BoxText;
        QStringList Labels, Buttons;
    } seen;
    // The real box runs its own event loop; this looks at it from inside, then closes it
    // the way Escape would, which leaves the error box's program running.
    SetMessageHandler({});
    QTimer look;
    look.setSingleShot(true);
    connect(&look, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            look.start(0);
            return;
        }
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
        seen.Opened = face != nullptr;
        if (face) {
            seen.Role = face->role();
            seen.Name = face->text(QAccessible::Name);
            seen.Value = face->text(QAccessible::Value);
            seen.Labels = DescendantNames(face, QAccessible::StaticText);
            seen.Buttons = DescendantNames(face, QAccessible::Button);
        }
        seen.BoxText = box->text();
        box->close();
    });
    look.start(0);

    if (opening == "about")
        fOrbits->mHelpAbout->trigger();
    else if (opening == "no planets") {
        SelectPlanets(false);
        QTest::mouseClick(fOrbits->btStart, Qt::LeftButton);
    } else if (opening == "escaped exception")
        RunHandler([] { throw std::runtime_error("Disk on fire"); });
    else if (opening == "Earth's revolution")
        DrawOrbits({MakeSunBody()->GetOrbitInfo(), MakePlanetBody(3)->GetOrbitInfo()}, 366, 1,
                   "Day", 1e-9, 1e-9, 10, {0, 3});

    QVERIFY(seen.Opened);
    QCOMPARE(seen.Role, QAccessible::AlertMessage);
    QCOMPARE(seen.Name, title);
    QVERIFY2(seen.BoxText.contains(message), qPrintable(seen.BoxText));
    QCOMPARE(seen.Value, seen.BoxText);
    QVERIFY2(seen.Labels.contains(seen.BoxText), qPrintable(seen.Labels.join(" | ")));
    buttons.sort();
    seen.Buttons.sort();
    QCOMPARE(seen.Buttons, buttons);
}

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
