// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "test_support.h"

#include "simulation/catalogue.h"
#include "ui/help_window.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <random>

// A long seeded sequence of random user actions, with the run-state rules checked after
// every one. TRELMARIS_SEED replays a sequence; a failure names the seed, the action's
// index and its name.
class TestRandomActions : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void randomActionsKeepTheRunStateConsistent();

private:
    std::unique_ptr<TProgramFixture> Program;
    std::unique_ptr<QTemporaryDir> Folder;
    QString PreviousFolder;
};

namespace {

constexpr int ActionTotal = 50000;
constexpr std::uint32_t DefaultSeed = 20261222;

struct TAction {
    QString Name;
    unsigned Weight;
    std::function<void()> Run;
};

// A user reaches a menu item only when it and every menu above it are enabled.
bool Reachable(QAction* item)
{
    if (!item->isEnabled())
        return false;
    for (QObject* holder : item->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(holder))
            return Reachable(menu->menuAction());
    return true;
}

void Choose(QAction* item)
{
    if (Reachable(item))
        item->trigger();
}

int CheckedCount(std::initializer_list<QAction*> items)
{
    int count = 0;
    for (QAction* item : items)
        count += item->isChecked();
    return count;
}

// Every text field of the shown windows: line edits (those of spin and combo boxes too),
// plain and rich text boxes.
QList<QWidget*> ShownTextFields()
{
    QList<QWidget*> fields;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        for (QWidget* widget : window->findChildren<QWidget*>())
            if (widget->isVisible() && (qobject_cast<QLineEdit*>(widget) ||
                                        qobject_cast<QPlainTextEdit*>(widget) ||
                                        qobject_cast<QTextEdit*>(widget)))
                fields << widget;
    }
    return fields;
}

QString FieldText(QWidget* field)
{
    if (auto* line = qobject_cast<QLineEdit*>(field))
        return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        return plain->toPlainText();
    return qobject_cast<QTextEdit*>(field)->toPlainText();
}

// Pastes into every text field shown the three ways a user does, with nothing on the
// clipboard or in the selection; returns the fields whose text that changed.
QStringList PasteNothingIntoTextFields()
{
    EmptyClipboard();
    QStringList changed;
    for (QWidget* field : ShownTextFields()) {
        const QString before = FieldText(field);
        auto* area = qobject_cast<QAbstractScrollArea*>(field);
        QTest::mouseClick(area ? area->viewport() : field, Qt::MiddleButton);
        QTest::keySequence(field, QKeySequence("Ctrl+V"));
        QTest::keySequence(field, QKeySequence("Shift+Ins"));
        if (FieldText(field) != before)
            changed << QString("%1 \"%2\"").arg(field->metaObject()->className(), field->accessibleName());
    }
    return changed;
}

// Collects the first broken rule of one check and counts the rules looked at.
class TInvariants {
public:
    void Expect(bool holds, const QString& rule)
    {
        ++Checked;
        if (!holds && Broken.isEmpty())
            Broken = rule;
    }
    long long Checked = 0;
    QString Broken;
};

// Whether the check mark of the interval items has ever left "  10 msec": until then the
// timer keeps the 100 ms it was created with.
struct TIntervalModel {
    bool Moved = false;
};

void CheckRunState(TInvariants& check, TIntervalModel& interval)
{
    TfOrbits* f = fOrbits;
    const QString start = f->btStart->text();
    const QString pause = f->btPause->text();
    check.Expect(start == "Start" || start == "Stop", "btStart caption is " + start);
    check.Expect(pause == "Pause" || pause == "Resume", "btPause caption is " + pause);
    const bool idle = start == "Start";
    const bool paused = !idle && pause == "Resume";

    check.Expect(f->Run().State().Running == !idle, "Running agrees with btStart");
    check.Expect(!idle || pause == "Pause", "btPause reads Pause while idle");
    check.Expect(f->tiOrbits->isActive() == (!idle && !paused),
                 "timer enabled exactly while running and not paused");

    // Locked from Start to Stop; "Use sized planet images" also while movement is off.
    const bool locked = !idle;
    for (unsigned n = 1; n <= PlanetTotal; ++n)
        check.Expect(f->cbPlanets[n]->isEnabled() == !locked,
                     QString("check box %1 locking").arg(PlanetNames[n]));
    for (QAction* item : {f->mSettingsTimeStep->menuAction(), f->mSettingsOrbits,
                          f->mSettingsPlanets, f->mSettingsScaling, f->mSettingsODrawing})
        check.Expect(item->isEnabled() == !locked, item->text() + " locking");
    check.Expect(f->mSettingsImages->isEnabled() == (!locked && f->mSettingsPlanets->isChecked()),
                 "Use sized planet images locking");
    for (QAction* item : {f->mSettingsTimer->menuAction(), f->mSettingsTimer1000,
                          f->mSettingsTimer100, f->mSettingsTimer10, f->mSettingsTimer1,
                          f->mSettingsRevolutionOff, f->mSettingsTimeStepDay,
                          f->mSettingsTimeStepWeek, f->mSettingsTimeStepMonth,
                          f->mSimulationExit, f->mHelpHelp, f->mHelpTechnical, f->mHelpAbout})
        check.Expect(item->isEnabled(), item->text() + " is never disabled");
    for (QPushButton* button : {f->btStart, f->btPause, f->btAll, f->btNone, f->btOrbits})
        check.Expect(button->isEnabled(), button->text() + " is never disabled");

    // Check marks: one time step, one interval, and the values they stand for.
    check.Expect(CheckedCount({f->mSettingsTimeStepDay, f->mSettingsTimeStepWeek,
                               f->mSettingsTimeStepMonth}) == 1,
                 "exactly one time step checked");
    const std::uint32_t checkedDays = f->mSettingsTimeStepWeek->isChecked()    ? 7
                                      : f->mSettingsTimeStepMonth->isChecked() ? 30
                                                                               : 1;
    check.Expect(f->Run().State().TimeStep == checkedDays, "TimeStep follows its check mark");
    check.Expect(CheckedCount({f->mSettingsTimer1000, f->mSettingsTimer100, f->mSettingsTimer10,
                               f->mSettingsTimer1}) == 1,
                 "exactly one interval checked");
    const int checkedInterval = f->mSettingsTimer1000->isChecked()  ? 1000
                                : f->mSettingsTimer100->isChecked() ? 100
                                : f->mSettingsTimer10->isChecked()  ? 10
                                                                    : 1;
    interval.Moved = interval.Moved || checkedInterval != 10;
    check.Expect(f->tiOrbits->interval() == (interval.Moved ? checkedInterval : 100),
                 "timer interval follows its check mark");

    // The arrays share the body index, whatever state the last Start left; before the
    // first Start they are empty and the counts 0.
    if (f->Run().State().BodyCount == 0)
        check.Expect(idle && f->Run().State().PlanetCount == 0 && f->Run().State().PlanetNumbers.empty(), "start-up state");
    else
        check.Expect(f->Run().State().BodyCount == f->Run().State().PlanetCount + 1, "BodyCount is PlanetCount + 1");
    check.Expect(f->Run().State().Bodies.size() == f->Run().State().BodyCount, "Bodies has BodyCount entries");
    check.Expect(f->Run().State().OrbitInfos.size() == f->Run().State().BodyCount, "OrbitInfos has BodyCount entries");
    check.Expect(f->Run().State().PlanetNumbers.size() == f->Run().State().BodyCount, "PlanetNumbers has BodyCount entries");
    if (!f->Run().State().PlanetNumbers.empty())
        check.Expect(f->Run().State().PlanetNumbers[0] == 0, "the Sun's planet number is 0");
    for (std::size_t j = 1; j < f->Run().State().PlanetNumbers.size(); ++j)
        check.Expect(f->Run().State().PlanetNumbers[j] > f->Run().State().PlanetNumbers[j - 1] && f->Run().State().PlanetNumbers[j] <= 9,
                     "planet numbers rise within 1..9");

    std::size_t alive = 0;
    for (const auto& body : f->Run().State().Bodies)
        alive += body != nullptr;
    if (idle) {
        check.Expect(alive == 0, QString("%1 bodies alive while idle").arg(alive));
        return;
    }
    check.Expect(alive == f->Run().State().BodyCount, "every body alive during a run");
    check.Expect(f->Run().State().PlanetCount >= 1 && f->Run().State().PlanetCount <= 9, "a run has 1..9 planets");
    check.Expect(f->Run().State().StepCount >= 1, "a run shows step 1 or later");
    check.Expect(f->Run().State().TimeStepSeconds == f->Run().State().TimeStep * SecondsPerDay, "TimeStepSeconds of the run");
    const QString unit = f->Run().State().TimeStep == 1 ? "Day" : f->Run().State().TimeStep == 7 ? "Week" : "Month";
    check.Expect(f->Run().State().TimeUnit == unit, "TimeUnit of the run");
    check.Expect(f->grOrbits->columnCount() == int(f->Run().State().BodyCount) + 1, "one grid column a body");
    for (std::size_t j = 0; j < f->Run().State().OrbitInfos.size(); ++j) {
        const std::string name = j == 0 ? "Sun" : PlanetNames[f->Run().State().PlanetNumbers[j]];
        check.Expect(f->Run().State().OrbitInfos[j].Name == name, QString("snapshot %1 is %2")
                                                        .arg(j).arg(QString::fromStdString(name)));
    }
}

// The boxes that ordinary use can bring up; a collision or an escaped exception is a fault.
bool ExpectedBox(const TRecordedBox& box)
{
    if (box.Buttons == TMessageButtons::ContinueOrEnd)
        return box.Text.startsWith("Cannot open file \"info.txt\". No such file or directory");
    return box.Title == "Invalid selection" || box.Title == "Improper orbit display" ||
           box.Title == "About \"Trelmaris\"" ||
           (box.Title == "2D Trelmaris Simulation" &&
            box.Text.startsWith("Sun revolution accomplished for "));
}

} // namespace

void TestRandomActions::init()
{
    // "Application help" finds its file, "Technical info" reports a missing one.
    PreviousFolder = QDir::currentPath();
    Folder = std::make_unique<QTemporaryDir>();
    QVERIFY(Folder->isValid());
    QVERIFY(QDir::setCurrent(Folder->path()));
    QFile help("help.txt");
    QVERIFY(help.open(QIODevice::WriteOnly));
    help.write("How to use it\n");
    help.close();
    Program = std::make_unique<TProgramFixture>();
}

void TestRandomActions::cleanup()
{
    Program.reset();
    QDir::setCurrent(PreviousFolder);
    Folder.reset();
}

void TestRandomActions::randomActionsKeepTheRunStateConsistent()
{
    bool seedGiven = false;
    const std::uint32_t seed = qEnvironmentVariableIntValue("TRELMARIS_SEED", &seedGiven);
    std::mt19937 random(seedGiven ? seed : DefaultSeed);
    qInfo("seed %u (set TRELMARIS_SEED to replay another)", seedGiven ? seed : DefaultSeed);

    // The offscreen platform can neither raise windows nor pass on size hints, and a
    // read-only field takes no middle click; the warnings about that say nothing of the
    // program and would bury the output.
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context,
                                         const QString& text) {
        if (type != QtWarningMsg || !(text.startsWith("This plugin does not support") ||
                                      text.startsWith("Mouse event \"MousePress\" not accepted")))
            previous(type, context, text);
    });
    fOrbits->show();
    QVERIFY(QTest::qWaitForWindowExposed(fOrbits));
    TfOrbits* f = fOrbits;
    bool orbitViewRan = false;

    std::vector<TAction> actions;
    for (unsigned n = 1; n <= PlanetTotal; ++n)
        actions.push_back({QString("tick ") + PlanetNames[n], 1, [f, n] { f->cbPlanets[n]->click(); }});
    for (QAction* item : {f->mSettingsTimeStepDay, f->mSettingsTimeStepWeek, f->mSettingsTimeStepMonth,
                          f->mSettingsTimer1000, f->mSettingsTimer100, f->mSettingsTimer10,
                          f->mSettingsTimer1, f->mSettingsOrbits, f->mSettingsPlanets,
                          f->mSettingsImages, f->mSettingsScaling, f->mSettingsRevolutionOff,
                          f->mSettingsODrawing, f->mHelpHelp, f->mHelpTechnical, f->mHelpAbout})
        actions.push_back({"menu \"" + item->text() + "\"", 1, [item] { Choose(item); }});
    actions.push_back({"All", 1, [f] { f->btAll->click(); }});
    actions.push_back({"None", 1, [f] { f->btNone->click(); }});
    actions.push_back({"Start/Stop", 1, [f] { f->btStart->click(); }});
    actions.push_back({"Pause/Resume", 1, [f] { f->btPause->click(); }});
    actions.push_back({"help window's Close", 1, [] {
        if (fHelp->isVisible())
            fHelp->btClose->click();
    }});
    // The fields a paste of nothing changed.
    QStringList pastedInto;
    actions.push_back({"paste into the text fields shown, nothing on the clipboard", 1,
                       [&pastedInto] { pastedInto = PasteNothingIntoTextFields(); }});
    // What the step box showed as the view opened, when no tick came before the look.
    QString stepOnShow, stepExpected;
    actions.push_back({"Show orbits, paste, then Close", 1,
                       [f, &orbitViewRan, &stepOnShow, &stepExpected, &pastedInto] {
        const std::uint32_t stepAtClick = f->Run().State().StepCount;
        stepOnShow = stepExpected = QString();
        // Runs inside the modal loop that the click opens.
        orbitViewRan = false;
        QTimer::singleShot(0, fDraw, [f, &orbitViewRan, &stepOnShow, &stepExpected, &pastedInto,
                                      stepAtClick] {
            orbitViewRan = fDraw->isVisible();
            if (f->Run().State().Running && f->Run().State().StepCount == stepAtClick) {
                stepOnShow = fDraw->edStep->text();
                stepExpected = f->Run().State().TimeUnit + " = " + QString::number(stepAtClick);
            }
            pastedInto = PasteNothingIntoTextFields();
            fDraw->btClose->click();
        });
        f->btOrbits->click();
    }});
    // The timer delivers events only while it is enabled. Weighted so that runs last long
    // enough for revolution messages.
    actions.push_back({"timer event", 100, [f] {
        if (f->tiOrbits->isActive())
            f->tiOrbitsTimer(nullptr);
    }});

    unsigned totalWeight = 0;
    for (const TAction& action : actions)
        totalWeight += action.Weight;

    TInvariants check;
    TIntervalModel interval;
    std::size_t boxesSeen = 0;
    QSet<QString> revolutionsOfRun;
    std::uint32_t longestRun = 0;
    int runsStarted = 0;
    int revolutions = 0;
    QElapsedTimer clock;
    clock.start();
    for (int index = 0; index < ActionTotal; ++index) {
        unsigned pick = random() % totalWeight;
        std::size_t chosen = 0;
        while (pick >= actions[chosen].Weight)
            pick -= actions[chosen++].Weight;
        const TAction& action = actions[chosen];
        action.Run();

        CheckRunState(check, interval);
        check.Expect(pastedInto.isEmpty(), "a paste of nothing changed " + pastedInto.join(", "));
        pastedInto.clear();
        if (action.Name == "Show orbits, paste, then Close") {
            check.Expect(orbitViewRan, "the orbit view ran modally");
            check.Expect(!fDraw->isVisible(), "the orbit view closed");
            check.Expect(stepOnShow == stepExpected, "the step box shows the step on show");
        }
        if (action.Name == "help window's Close")
            check.Expect(!fHelp->isVisible(), "Close hides the help window");
        if (action.Name == "Start/Stop" && f->Run().State().Running) {
            revolutionsOfRun.clear();
            ++runsStarted;
        }
        for (; boxesSeen < Program->Recorder->Boxes.size(); ++boxesSeen) {
            const TRecordedBox& box = Program->Recorder->Boxes[boxesSeen];
            check.Expect(ExpectedBox(box), "unexpected box " + box.Title + ": " + box.Text);
            if (box.Title == "2D Trelmaris Simulation") {
                check.Expect(!revolutionsOfRun.contains(box.Text), "repeated in a run: " + box.Text);
                revolutionsOfRun.insert(box.Text);
                ++revolutions;
            }
        }
        longestRun = std::max(longestRun, f->Run().State().Running ? f->Run().State().StepCount : 0);
        if (!check.Broken.isEmpty())
            QFAIL(qPrintable(QString("seed %1, action %2 (%3): %4")
                                 .arg(seedGiven ? seed : DefaultSeed)
                                 .arg(index)
                                 .arg(action.Name, check.Broken)));
    }
    qInfo("%d actions, %lld rule checks (%.1f per action), %d runs started, longest %u steps, "
          "%zu boxes of which %d revolution messages, %lld ms",
          ActionTotal, check.Checked, double(check.Checked) / ActionTotal, runsStarted, longestRun,
          Program->Recorder->Boxes.size(), revolutions, static_cast<long long>(clock.elapsed()));
    qInstallMessageHandler(previous);
}

QTEST_MAIN(TestRandomActions)
#include "test_random_actions.moc"
