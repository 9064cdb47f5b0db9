// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "bit_compare.h"
#include "read_exact.h"
#include "test_support.h"

#include "simulation/catalogue.h"
#include "ui/results_grid.h"
#include "ui/save_file.h"

#include <QClipboard>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <optional>

// What the user takes away from a run: the grid's cells on the clipboard, the shown bodies
// as a CSV file and the orbit picture as a PNG file.
class TestExport : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void copySelectedCells_data();
    void copySelectedCells();
    void copyWithoutSelectionKeepsClipboard();
    void copyAll();
    void gridMenu();
    void csvOfTheShownBodies_data();
    void csvOfTheShownBodies();
    void csvIsWhatTheGridShows();
    void csvCountsAsTheStatusLine_data();
    void csvCountsAsTheStatusLine();
    void plotScriptDrawsTheCsv();
    void plotLegendNamesEachBodyWhole_data();
    void plotLegendNamesEachBodyWhole();
    void saveCancelled();
    void saveFailureNamesTheFile_data();
    void saveFailureNamesTheFile();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void longNames_data();
    void longNames();
    void saveThroughALink();

    void savedPictureIsTheShownPicture_data();
    void savedPictureIsTheShownPicture();
    void runGoesOnWhileTheDialogIsOpen();
    void pictureMenu();

private:
    void ShowMainWindow();
    void ShowOrbitView();
    // The plotting script's picture of a CSV file, as its usage has it for the table tool:
    // the CSV on its standard input.
    QImage Plot(const QString& csv);
    std::unique_ptr<TProgramFixture> Program;
    std::unique_ptr<QTemporaryDir> Folder;
    // What the save dialog was asked, and the name it answers with.
    QList<TSaveFileRequest> Dialogs;
    QString Answer;
    std::function<void()> WhileDialogOpen;
};

namespace {

void Tick(int times = 1)
{
    for (int i = 0; i < times; ++i)
        fOrbits->tiOrbitsTimer(fOrbits->tiOrbits);
}

void Start()
{
    QTest::mouseClick(fOrbits->btStart, Qt::LeftButton);
}

void SelectCells(int firstColumn, int firstRow, int lastColumn, int lastRow)
{
    QAbstractItemModel* model = fOrbits->grOrbits->model();
    fOrbits->grOrbits->selectionModel()->select(
        QItemSelection(model->index(firstRow, firstColumn), model->index(lastRow, lastColumn)),
        QItemSelectionModel::ClearAndSelect);
}

QPoint CellCentre(int column, int row)
{
    TStringGrid* grid = fOrbits->grOrbits;
    return grid->visualRect(grid->model()->index(row, column)).center();
}

QByteArray ReadFile(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct TCsvRow {
    std::uint32_t Step = 0;
    std::uint64_t ElapsedDays = 0;
    TOrbitInfo Body;  // the colour, which the CSV does not hold, stays 0
};

// The CSV's rows read back: the step, the days and the snapshot.
std::vector<TCsvRow> ReadCsv(const QByteArray& csv)
{
    QList<QByteArray> lines = csv.split('\n');
    std::vector<TCsvRow> rows;
    if (lines.takeFirst() != "step,elapsed_days,body,mass,volume,period_days,position_x,"
                             "position_y,velocity_x,velocity_y" ||
        lines.takeLast() != "") {
        qWarning("not the CSV's header and line ends");
        return rows;
    }
    for (const QByteArray& line : lines) {
        const QList<QByteArray> f = line.split(',');
        bool stepRead = false;
        bool daysRead = false;
        TCsvRow row{f.value(0).toUInt(&stepRead), f.value(1).toULongLong(&daysRead), {}};
        if (f.size() != 10 || !stepRead || !daysRead) {
            qWarning("malformed row: %s", line.constData());
            return {};
        }
        // The Sun has no period: empty, as in the grid.
        const double period = f[5].isEmpty() ? 0.0 : ReadExact(f[5]);
        row.Body = {f[2].toStdString(), ReadExact(f[3]), ReadExact(f[4]), period,
                    ReadExact(f[6]), ReadExact(f[7]), ReadExact(f[8]), ReadExact(f[9]), 0};
        rows.push_back(row);
    }
    return rows;
}

// Pixels of two pictures that differ, outside `except`, as "x,y" texts (the first few).
QStringList Differences(const QImage& actual, const QImage& expected, const QRect& except = QRect())
{
    QStringList differences;
    if (actual.size() != expected.size())
        return {"sizes differ"};
    const QImage a = actual.convertToFormat(QImage::Format_RGB32);
    const QImage e = expected.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < a.height() && differences.size() < 5; ++y)
        for (int x = 0; x < a.width() && differences.size() < 5; ++x)
            if (!except.contains(x, y) && a.pixel(x, y) != e.pixel(x, y))
                differences << QString("%1,%2").arg(x).arg(y);
    return differences;
}

int CountColour(const QImage& picture, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += picture.pixel(x, y) == colour;
    return count;
}

// A file system of its own on a folder, 64 KB small, as a full disk is for a user; only
// root may mount one.
class TSmallDisk {
public:
    explicit TSmallDisk(const QString& folder) : Folder(QFile::encodeName(folder))
    {
        Mounted = ::mount("tmpfs", Folder.constData(), "tmpfs", 0, "size=64k") == 0;
    }
    ~TSmallDisk()
    {
        if (Mounted)
            ::umount2(Folder.constData(), MNT_DETACH);
    }
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;

    // Fills the disk with a file until `room` bytes (whole pages) are left.
    bool LeaveRoom(qint64 room)
    {
        QFile filler(QFile::decodeName(Folder) + "/filler");
        const qint64 size = Free() - room;
        return size >= 0 && filler.open(QIODevice::WriteOnly) &&
               filler.write(QByteArray(size, 'x')) == size && filler.flush() && Free() == room;
    }

    bool Mounted = false;

private:
    qint64 Free() const
    {
        struct statvfs disk {};
        return ::statvfs(Folder.constData(), &disk) == 0 ? qint64(disk.f_bavail * disk.f_frsize) : -1;
    }

    QByteArray Folder;
};

// Writes past `bytes` into any file fail in this process, as on a disk that is full from
// there on; anyone may set it. The signal the kernel sends with the failure is ignored.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &Previous);
        PreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = Previous;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &Previous);
        std::signal(SIGXFSZ, PreviousHandler);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit Previous{};
    void (*PreviousHandler)(int) = nullptr;
};

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

void TestExport::init()
{
    // The cells' separators as the tests expect them, whatever the user's locale; rows
    // that are about a locale set theirs.
    QLocale::setDefault(QLocale::c());
    Program = std::make_unique<TProgramFixture>();
    Folder = std::make_unique<QTemporaryDir>();
    Dialogs.clear();
    Answer.clear();
    WhileDialogOpen = nullptr;
    SetSaveFileHandler([this](const TSaveFileRequest& request) {
        Dialogs << request;
        if (WhileDialogOpen)
            WhileDialogOpen();
        return Answer;
    });
    QGuiApplication::clipboard()->clear();
}

void TestExport::cleanup()
{
    SetSaveFileHandler({});
    QLocale::setDefault(QLocale::c());
    Program.reset();
    Folder.reset();
}

void TestExport::ShowMainWindow()
{
    fOrbits->show();
    fOrbits->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fOrbits));
}

void TestExport::ShowOrbitView()
{
    fDraw->show();
    fDraw->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fDraw));
}

void TestExport::copySelectedCells_data()
{
    QTest::addColumn<QRect>("cells");  // columns and rows, inclusive
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("text");
    QTest::newRow("one cell") << QRect(QPoint(2, 7), QPoint(2, 7)) << false << "2.97800E+04";
    QTest::newRow("one column") << QRect(QPoint(2, 4), QPoint(2, 7)) << false
                                << "1.49600E+11\n0.00000E+00\n0.00000E+00\n2.97800E+04";
    QTest::newRow("a block, the Sun's empty period cell kept")
        << QRect(QPoint(1, 1), QPoint(2, 3)) << false
        << "1.98892E+30\t5.97240E+24\n1.41200E+18\t1.08321E+12\n\t365.256";
    QTest::newRow("German separators, as shown") << QRect(QPoint(2, 3), QPoint(2, 4)) << true
                                                 << "365,256\n1,49600E+11";
}

void TestExport::copySelectedCells()
{
    QFETCH(QRect, cells);
    QFETCH(bool, german);
    QFETCH(QString, text);
    if (german)
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TickOnly({3});
    Start();
    ShowMainWindow();
    SelectCells(cells.left(), cells.top(), cells.right(), cells.bottom());

    QTest::keyClick(fOrbits, Qt::Key_C, Qt::ControlModifier);

    QCOMPARE(QGuiApplication::clipboard()->text(), text);
}

void TestExport::copyWithoutSelectionKeepsClipboard()
{
    TickOnly({3});
    Start();
    ShowMainWindow();
    QGuiApplication::clipboard()->setText("kept");
    QTest::keyClick(fOrbits, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("kept"));

    // A click on a cell selects it, and the grid still takes no focus.
    QTest::mouseClick(fOrbits->grOrbits->viewport(), Qt::LeftButton, {}, CellCentre(1, 1));
    QVERIFY(!fOrbits->grOrbits->hasFocus());
    QTest::keyClick(fOrbits, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("1.98892E+30"));

    // Title cells can't be selected.
    QTest::mouseClick(fOrbits->grOrbits->viewport(), Qt::LeftButton, {}, CellCentre(0, 4));
    QVERIFY(!fOrbits->grOrbits->selectionModel()->hasSelection());
}

void TestExport::copyAll()
{
    TickOnly({3});
    Start();
    Tick(2);
    fOrbits->mGridCopyAll->trigger();

    const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
    QCOMPARE(lines.size(), 8);
    QCOMPARE(lines[0], QString("\tSun\tEarth"));
    QCOMPARE(lines[1], QString("Mass\t1.98892E+30\t5.97240E+24"));
    QCOMPARE(lines[3], QString("Orbit period\t\t365.256"));
    for (int row = 4; row < 8; ++row) {
        const QStringList cells = lines[row].split('\t');
        QCOMPARE(cells.size(), 3);
        for (int column = 0; column < 3; ++column)
            QCOMPARE(cells[column], fOrbits->grOrbits->Cell(column, row).trimmed());
    }
    // Step 3's numbers, not those of the start.
    QCOMPARE(lines[5].section('\t', 2), MotionCellText(RunState().OrbitInfos[1].PositionY).trimmed());
    QCOMPARE(lines[5].section('\t', 0, 0), QString("Y"));
}

void TestExport::gridMenu()
{
    ShowMainWindow();
    auto openMenu = [] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, CellCentre(2, 4),
                                fOrbits->grOrbits->viewport()->mapToGlobal(CellCentre(2, 4)));
        QCoreApplication::sendEvent(fOrbits->grOrbits->viewport(), &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QStringList entries;
        if (!menu)
            return entries;
        for (QAction* item : menu->actions())
            entries << item->text() + (item->isEnabled() ? "" : " (disabled)");
        menu->close();
        return entries;
    };

    // Before any run: nothing selected, no numbers to save.
    QCOMPARE(openMenu(), QStringList({"Copy (disabled)", "Copy all", "Save as CSV... (disabled)"}));
    TickOnly({3});
    Start();
    SelectCells(1, 4, 2, 5);
    QCOMPARE(openMenu(), QStringList({"Copy", "Copy all", "Save as CSV..."}));
    QCOMPARE(fOrbits->mGridCopy->shortcut(), QKeySequence(QKeySequence::Copy));
    QVERIFY(fOrbits->actions().contains(fOrbits->mGridCopy));
    // A rejected Start leaves the grid, and the numbers to save, as they were.
    fOrbits->btStart->click();
    SelectPlanets(false);
    Start();
    QCOMPARE(openMenu(), QStringList({"Copy", "Copy all", "Save as CSV..."}));
}

void TestExport::csvOfTheShownBodies_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("C") << "C";
    QTest::newRow("German default QLocale") << "QLocale de";
    QTest::newRow("German process locale") << "de_DE.UTF-8";
}

void TestExport::csvOfTheShownBodies()
{
    QFETCH(QString, locale);
    std::string previous = std::setlocale(LC_ALL, nullptr);
    if (locale == "QLocale de") {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    } else if (locale != "C") {
        if (!std::setlocale(LC_ALL, locale.toLatin1().constData()))
            QSKIP("this process locale is not installed here");
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    struct TRestore {
        std::string Locale;
        ~TRestore() { std::setlocale(LC_ALL, Locale.c_str()); }
    } restore{previous};

    SelectPlanets(true);
    Start();
    Tick(40);
    Answer = Folder->filePath("results.csv");
    fOrbits->mGridSaveCsv->trigger();

    QCOMPARE(Dialogs.size(), 1);
    QCOMPARE(Dialogs[0].Caption, QString("Save as CSV"));
    QCOMPARE(Dialogs[0].Suggested, QString("results.csv"));
    QCOMPARE(Dialogs[0].Parent, fOrbits);
    QVERIFY(Program->Recorder->Boxes.empty());
    const QByteArray csv = ReadFile(Answer);
    const std::vector<TCsvRow> rows = ReadCsv(csv);
    QCOMPARE(rows.size(), std::size_t(10));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        TOrbitInfo expected = RunState().OrbitInfos[i];
        expected.Color = 0;
        const QString difference = Difference(rows[i].Body, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
    QVERIFY(csv.contains("\n41,40,Sun,1.98892e+30,1.412e+18,,"));
    QVERIFY(csv.contains("\n41,40,Earth,5.9724e+24,1.08321e+12,365.256,"));
    // The grid meanwhile shows the locale's separators.
    if (locale == "QLocale de")
        QCOMPARE(fOrbits->grOrbits->Cell(4, 3), QString("     365,256"));
}

void TestExport::csvIsWhatTheGridShows()
{
    TickOnly({3, 4});
    Start();
    Tick(5);
    // Ticks while the window is inactive leave the grid, and so the CSV, at step 6.
    fOrbits->FormDeactivate(fOrbits);
    Tick(7);
    QCOMPARE(RunState().StepCount, 13u);
    Answer = Folder->filePath("shown.csv");
    fOrbits->mGridSaveCsv->trigger();

    const std::vector<TCsvRow> rows = ReadCsv(ReadFile(Answer));
    QCOMPARE(rows.size(), std::size_t(3));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int column = int(i) + 1;
        QCOMPARE(MotionCellText(rows[i].Body.PositionX), fOrbits->grOrbits->Cell(column, 4));
        QCOMPARE(MotionCellText(rows[i].Body.VelocityY), fOrbits->grOrbits->Cell(column, 7));
        QVERIFY(!SameBits(rows[i].Body.PositionY, RunState().OrbitInfos[i].PositionY));
    }
}

void TestExport::csvCountsAsTheStatusLine_data()
{
    QTest::addColumn<int>("timeStep");  // days
    QTest::addColumn<int>("shownTicks");
    QTest::addColumn<bool>("thenInactive");  // seven ticks more that the grid doesn't show
    QTest::addColumn<bool>("thenStopped");   // Stop, and the day step chosen for the next run
    QTest::addColumn<QString>("status");
    QTest::addColumn<QByteArray>("rowStart");
    QTest::newRow("1 day, the start")
        << 1 << 0 << false << false << "Simulation - Day = 1:"
        << QByteArray("1,0,");
    QTest::newRow("1 week, ticks the grid doesn't show")
        << 7 << 5 << true << false << "Simulation - Week = 6:"
        << QByteArray("6,35,");
    QTest::newRow("1 month, stopped, another step chosen")
        << 30 << 3 << false << true << "Simulation - Month = 4:"
        << QByteArray("4,90,");
}

void TestExport::csvCountsAsTheStatusLine()
{
    QFETCH(int, timeStep);
    QFETCH(int, shownTicks);
    QFETCH(bool, thenInactive);
    QFETCH(bool, thenStopped);
    QFETCH(QString, status);
    QFETCH(QByteArray, rowStart);
    (timeStep == 1 ? fOrbits->mSettingsTimeStepDay
     : timeStep == 7 ? fOrbits->mSettingsTimeStepWeek
                     : fOrbits->mSettingsTimeStepMonth)->trigger();
    TickOnly({3, 4});
    Start();
    Tick(shownTicks);
    if (thenInactive) {
        fOrbits->FormDeactivate(fOrbits);
        Tick(7);
    }
    if (thenStopped) {
        Start();
        fOrbits->mSettingsTimeStepDay->trigger();
    }
    Answer = Folder->filePath("counted.csv");
    fOrbits->mGridSaveCsv->trigger();

    // The status line as its frame shows it.
    QVERIFY(WaitForFrame());
    QCOMPARE(fOrbits->laSimulation->text(), status);
    const QList<QByteArray> lines = ReadFile(Answer).split('\n');
    QCOMPARE(lines.size(), 5);  // the header, three bodies and the last line's end
    for (int i = 1; i < 4; ++i)
        QVERIFY2(lines[i].startsWith(rowStart), lines[i].constData());
}

void TestExport::plotScriptDrawsTheCsv()
{
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty())
        QSKIP("python3 is not installed");
    fOrbits->mSettingsRevolutionOff->trigger();
    TickOnly({1, 2, 3, 4});
    Start();
    Tick(90);
    Answer = Folder->filePath("results.csv");
    fOrbits->mGridSaveCsv->trigger();
    QVERIFY(Program->Recorder->Boxes.empty());

    const QImage drawn = Plot(Answer);
    QCOMPARE(drawn.size(), QSize(800, 800));
    // Each body is a dot in its colour: Earth blue, Mars red, Venus green.
    for (QRgb colour : {qRgb(0, 0, 255), qRgb(255, 0, 0), qRgb(0, 170, 0)})
        QVERIFY(CountColour(drawn.convertToFormat(QImage::Format_RGB32), colour) > 20);
}

QImage TestExport::Plot(const QString& csv)
{
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty())
        return {};
    const QString plot = csv + ".png";
    QProcess script;
    script.setStandardInputFile(csv);
    script.start(python, {PLOT_SCRIPT, plot});
    if (!script.waitForFinished(60000) || script.exitStatus() != QProcess::NormalExit ||
        script.exitCode() != 0) {
        qWarning() << script.readAllStandardError();
        return {};
    }
    return QImage(plot).convertToFormat(QImage::Format_RGB32);
}

void TestExport::plotLegendNamesEachBodyWhole_data()
{
    QTest::addColumn<int>("body");
    QTest::addColumn<QRgb>("colour");
    // The script's colours, not the program's: it darkens those that vanish on white.
    const QRgb colours[] = {qRgb(230, 170, 0),  qRgb(255, 105, 180), qRgb(0, 170, 0),
                            qRgb(0, 0, 255),    qRgb(255, 0, 0),     qRgb(255, 128, 0),
                            qRgb(200, 0, 200),  qRgb(0, 170, 170),   qRgb(80, 80, 220),
                            qRgb(90, 90, 90)};
    QTest::newRow("Sun") << 0 << colours[0];
    for (int n = 1; n <= 9; ++n)
        QTest::newRow(PlanetNames[n]) << n << colours[n];
}

// With the Sun and all nine planets, each body's name shows as whole as when the body is
// alone: the legend takes as many lines as it needs.
void TestExport::plotLegendNamesEachBodyWhole()
{
    QFETCH(int, body);
    QFETCH(QRgb, colour);
    if (QStandardPaths::findExecutable("python3").isEmpty())
        QSKIP("python3 is not installed");
    // Every body at x = 1.5 AU and a y of its own, so that the axes are the same whatever
    // bodies the file holds and no dot covers another.
    auto csv = [this](const QString& name, std::initializer_list<int> bodies) {
        QByteArray text = "step,elapsed_days,body,position_x,position_y,velocity_x,velocity_y\n";
        for (int n : bodies)
            text += QByteArray("1,0,") + (n == 0 ? "Sun" : PlanetNames[n]) + ",224399990784," +
                    QByteArray::number((n - 4.5) * 0.3 * 149599993856.0, 'f', 0) + ",0,0\n";
        const QString file = Folder->filePath(name);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
            return QString();
        return file;
    };
    const QImage alone = Plot(csv("alone.csv", {body}));
    const QImage all = Plot(csv("all.csv", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    QVERIFY(!alone.isNull() && !all.isNull());
    const int whole = CountColour(alone, colour);
    QVERIFY(whole > 50);
    QCOMPARE(CountColour(all, colour), whole);
}

void TestExport::saveCancelled()
{
    TickOnly({3});
    Start();
    Answer.clear();
    fOrbits->mGridSaveCsv->trigger();
    fDraw->mSavePicture->trigger();
    QCOMPARE(Dialogs.size(), 2);
    QVERIFY(Program->Recorder->Boxes.empty());
    QVERIFY(QDir(Folder->path()).isEmpty());
}

void TestExport::saveFailureNamesTheFile_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("title");
    QTest::newRow("CSV") << false << "Save as CSV";
    QTest::newRow("picture") << true << "Save picture";
}

void TestExport::saveFailureNamesTheFile()
{
    QFETCH(bool, picture);
    QFETCH(QString, title);
    TickOnly({3});
    Start();
    // A folder that isn't there: root may write anywhere else.
    Answer = Folder->filePath("missing/orbits.file");

    (picture ? fDraw->mSavePicture : fOrbits->mGridSaveCsv)->trigger();

    QCOMPARE(Program->Recorder->Boxes.size(), std::size_t(1));
    const TRecordedBox& box = Program->Recorder->Boxes.front();
    QCOMPARE(box.Title, title);
    QCOMPARE(box.Kind, TMessageKind::Error);
    const QString prefix = "The file \"" + QDir::toNativeSeparators(Answer) + "\" could not be written: ";
    QVERIFY2(box.Text.startsWith(prefix) && box.Text.size() > prefix.size() + 3, qPrintable(box.Text));
    QVERIFY(!QFile::exists(Answer));
    // The program goes on: the run is still there.
    QVERIFY(RunState().Running);
}

void TestExport::failedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("smallDisk");  // a full file system, else a limit on a file's size
    QTest::addColumn<int>("room");        // bytes left on the disk, or the limit
    QTest::addColumn<bool>("over");       // an older file of that name is there

    QTest::newRow("picture over a file, full disk") << true << true << 0 << true;
    QTest::newRow("picture over a file, 8 KB free") << true << true << 8192 << true;
    QTest::newRow("picture, new file, full disk") << true << true << 0 << false;
    QTest::newRow("CSV over a file, full disk") << false << true << 0 << true;
    QTest::newRow("CSV, new file, full disk") << false << true << 0 << false;
    QTest::newRow("picture over a file, size limit 4 KB") << true << false << 4096 << true;
    QTest::newRow("CSV over a file, size limit 512 bytes") << false << false << 512 << true;
    QTest::newRow("CSV, new file, size limit 0") << false << false << 0 << false;
}

void TestExport::failedSaveKeepsTheOldFile()
{
    QFETCH(bool, picture);
    QFETCH(bool, smallDisk);
    QFETCH(int, room);
    QFETCH(bool, over);
    // Every planet, as pictures: a PNG of some size, and a CSV of ten rows.
    SelectPlanets(true);
    Start();
    Tick(30);
    const QString folder = Folder->filePath("disk");
    QVERIFY(QDir().mkpath(folder));
    std::optional<TSmallDisk> disk;
    if (smallDisk) {
        disk.emplace(folder);
        if (!disk->Mounted)
            QSKIP("mounting a small file system needs root");
    }
    Answer = folder + (picture ? "/orbits.png" : "/results.csv");
    const QByteArray old = QByteArray("an older file's bytes\n").repeated(200);
    if (over) {
        QFile file(Answer);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    }
    if (smallDisk)
        QVERIFY(disk->LeaveRoom(room));
    const QStringList before = Entries(folder);

    {
        std::optional<TFileSizeLimit> limit;
        if (!smallDisk)
            limit.emplace(rlim_t(room));
        (picture ? fDraw->mSavePicture : fOrbits->mGridSaveCsv)->trigger();
    }

    // Nothing new beside the file, not even a part of it under another name.
    QCOMPARE(Entries(folder), before);
    if (over)
        QVERIFY(ReadFile(Answer) == old);
    QCOMPARE(Program->Recorder->Boxes.size(), std::size_t(1));
    const TRecordedBox& box = Program->Recorder->Boxes.front();
    QCOMPARE(box.Title, QString(picture ? "Save picture" : "Save as CSV"));
    QCOMPARE(box.Kind, TMessageKind::Error);
    QCOMPARE(box.Text, "The file \"" + QDir::toNativeSeparators(Answer) +
                           "\" could not be written: " + qt_error_string(smallDisk ? ENOSPC : EFBIG));
    QVERIFY(RunState().Running);
}

void TestExport::longNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("over");   // an older file of that name is there
    QTest::addColumn<int>("error");   // why it can't be written, or 0

    // The longest name a folder takes is 255 bytes.
    const auto ofBytes = [](int bytes) { return QString(bytes - 4, 'r') + ".csv"; };
    QTest::newRow("248 bytes, replaced") << ofBytes(248) << true << 0;
    QTest::newRow("249 bytes, replaced") << ofBytes(249) << true << 0;
    QTest::newRow("255 bytes, replaced") << ofBytes(255) << true << 0;
    QTest::newRow("255 bytes of letters of two, replaced")
        << QString(125, QChar(0x00E9)) + "r.csv" << true << 0;
    QTest::newRow("255 bytes, new") << ofBytes(255) << false << 0;
    QTest::newRow("256 bytes, new") << ofBytes(256) << false << int(ENAMETOOLONG);
}

void TestExport::longNames()
{
    QFETCH(QString, name);
    QFETCH(bool, over);
    QFETCH(int, error);
    TickOnly({3});
    Start();
    Answer = Folder->filePath(name);
    if (over) {
        QFile file(Answer);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("an older file\n") > 0);
        QCOMPARE(::fchmod(file.handle(), 0640), 0);
    }
    QStringList expected = Entries(Folder->path());

    fOrbits->mGridSaveCsv->trigger();

    if (error != 0) {
        QCOMPARE(Program->Recorder->Texts(),
                 QStringList("The file \"" + QDir::toNativeSeparators(Answer) +
                             "\" could not be written: " + qt_error_string(error)));
        QCOMPARE(Entries(Folder->path()), expected);
        return;
    }
    QVERIFY2(Program->Recorder->Boxes.empty(), qPrintable(Program->Recorder->Texts().join('\n')));
    QVERIFY(ReadFile(Answer).startsWith("step,elapsed_days,body,"));
    if (!over)
        expected << name;
    QCOMPARE(Entries(Folder->path()), expected);
    // A file replaced keeps who may read it; a new one has what the user's umask gives.
    struct stat written {};
    QCOMPARE(::stat(QFile::encodeName(Answer).constData(), &written), 0);
    const mode_t umask = ::umask(0);
    ::umask(umask);
    QCOMPARE(written.st_mode & 0777, over ? mode_t(0640) : mode_t(0666 & ~umask));
}

void TestExport::saveThroughALink()
{
    TickOnly({3});
    Start();
    QVERIFY(QDir(Folder->path()).mkpath("lessons"));
    const QString target = Folder->filePath("lessons/results.csv");
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("an older file\n") > 0);
    old.close();
    Answer = Folder->filePath("latest.csv");
    QVERIFY(QFile::link("lessons/results.csv", Answer));

    fOrbits->mGridSaveCsv->trigger();

    // The file the link leads to is replaced; the link stays where it was.
    QVERIFY(Program->Recorder->Boxes.empty());
    QCOMPARE(QFileInfo(Answer).symLinkTarget(), target);
    QVERIFY(ReadFile(target).startsWith("step,elapsed_days,body,"));
    QCOMPARE(Entries(Folder->path()), QStringList({"latest.csv", "lessons"}));
    QCOMPARE(Entries(Folder->filePath("lessons")), QStringList("results.csv"));
}

void TestExport::savedPictureIsTheShownPicture_data()
{
    QTest::addColumn<QList<unsigned>>("planets");
    QTest::addColumn<bool>("images");
    QTest::addColumn<bool>("movement");
    QTest::newRow("markers") << QList<unsigned>{3, 4} << false << true;
    QTest::newRow("planet pictures") << QList<unsigned>{3, 4} << true << true;
    QTest::newRow("movement off, the Sun in the centre") << QList<unsigned>{3, 4} << false << false;
    QTest::newRow("small Sun, Neptune outermost") << QList<unsigned>{5, 6, 7, 8} << false << true;
}

void TestExport::savedPictureIsTheShownPicture()
{
    QFETCH(QList<unsigned>, planets);
    QFETCH(bool, images);
    QFETCH(bool, movement);
    if (!images)
        fOrbits->mSettingsImages->trigger();
    if (!movement)
        fOrbits->mSettingsPlanets->trigger();
    fOrbits->mSettingsRevolutionOff->trigger();
    SelectPlanets(false);
    for (unsigned n : planets)
        fOrbits->cbPlanets[n]->setChecked(true);
    Start();
    Tick(150);
    ShowOrbitView();
    Answer = Folder->filePath("orbits.png");

    const QImage shown = fDraw->grab(QRect(0, 0, 1546, 800)).toImage();
    QTest::keyClick(fDraw, Qt::Key_S, Qt::ControlModifier);

    QCOMPARE(Dialogs.size(), 1);
    QCOMPARE(Dialogs[0].Caption, QString("Save picture"));
    QCOMPARE(Dialogs[0].Suggested, QString("orbits.png"));
    QCOMPARE(Dialogs[0].Parent, fDraw);
    QVERIFY(Program->Recorder->Boxes.empty());
    QImage saved;
    QVERIFY(saved.load(Answer, "PNG"));
    QCOMPARE(saved.size(), QSize(1546, 800));
    // Everything as shown, but for the Close button: under it lies the bare picture.
    const QRect close = fDraw->btClose->geometry();
    QCOMPARE(Differences(saved, shown, close), QStringList());
    QCOMPARE(Differences(saved.copy(close), fDraw->imOrbits->Picture().copy(close)), QStringList());
    // Something to see: the traces, and the step box's text.
    QVERIFY(CountColour(saved, ToQRgb(PlanetColors[planets.first()])) > 10);
    QCOMPARE(fDraw->edStep->text(), QString("Day = 151"));
}

void TestExport::runGoesOnWhileTheDialogIsOpen()
{
    TickOnly({3});
    fOrbits->mSettingsTimer1->trigger();
    Start();
    Tick(10);
    ShowOrbitView();
    Answer = Folder->filePath("running.png");
    std::uint32_t stepsInDialog = 0;
    QImage shownAsked, shownAfter;
    WhileDialogOpen = [&] {
        // The dialog opens straight from the key, with no tick in between.
        shownAsked = fDraw->grab(QRect(0, 0, 1546, 800)).toImage();
        const std::uint32_t before = RunState().StepCount;
        QTest::qWait(200);
        stepsInDialog = RunState().StepCount - before;
        shownAfter = fDraw->grab(QRect(0, 0, 1546, 800)).toImage();
    };

    QTest::keyClick(fDraw, Qt::Key_S, Qt::ControlModifier);

    QVERIFY2(stepsInDialog > 20, qPrintable(QString::number(stepsInDialog)));
    QImage saved;
    QVERIFY(saved.load(Answer, "PNG"));
    // The picture of the moment the user asked for, not the one the run has drawn since.
    const QRect close = fDraw->btClose->geometry();
    QCOMPARE(Differences(saved, shownAsked, close), QStringList());
    QVERIFY(!Differences(saved, shownAfter, close).isEmpty());
    // Ticks went on after the dialog, none of them lost to the tick guard.
    const std::uint32_t after = RunState().StepCount;
    Tick();
    QCOMPARE(RunState().StepCount, after + 1);
}

void TestExport::pictureMenu()
{
    TickOnly({3});
    fOrbits->mSettingsImages->trigger();
    Start();
    ShowOrbitView();
    // A right click on Earth's marker is one on the picture under it.
    const QPoint earth = fDraw->shEarth->geometry().center();
    QCOMPARE(fDraw->childAt(earth), static_cast<QWidget*>(fDraw->imOrbits));
    QStringList entries;
    QTimer::singleShot(0, [&entries] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* item : menu->actions())
                entries << item->text() + " " + item->shortcut().toString();
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, earth, fDraw->mapToGlobal(earth));
    QCoreApplication::sendEvent(fDraw->imOrbits, &event);
    QCOMPARE(entries, QStringList{"Save picture... Ctrl+S"});
}

QTEST_MAIN(TestExport)
#include "test_export.moc"
