// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "bit_compare.h"
#include "closed_pipe.h"
#include "read_exact.h"
#include "test_support.h"

#include "table/table_options.h"
#include "ui/number_text.h"
#include "ui/results_grid.h"
#include "ui/save_file.h"

#include "trelmaris_version.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <csignal>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

// trelmaris-table: its options, its errors, and its rows against what the window shows
// after the same run.
class TestTable : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this slot after each test function and after each data row, so no row sees
    // windows that an earlier row made.
    void cleanup();

    void options_data();
    void options();
    void badOptions_data();
    void badOptions();
    void rejectedSelection_data();
    void rejectedSelection();
    void helpAndVersion_data();
    void helpAndVersion();
    void manPageListsTheOptions();
    void printedSteps_data();
    void printedSteps();
    void tabSeparated();
    void sameAsTheGrid_data();
    void sameAsTheGrid();
    void gridCsvReadsAsTheTable_data();
    void gridCsvReadsAsTheTable();
    void eventsAtTheRevolutionMessages_data();
    void eventsAtTheRevolutionMessages();
    void independentOfTheLocale();
    void progressBarOnlyOnATerminal();
    void interruptEndsTheProgressLine();
    void fullDisk();
    void unwritten_data();
    void unwritten();

private:
    // Empty while a test only runs the tool. The tests that compare with the window fill it after
    // the tool's run, and before any helper that uses fOrbits.
    std::unique_ptr<TProgramFixture> Program;
};

namespace {

// The first column of the usage's option lines: "  -h, --help  ..." gives -h and --help.
QStringList UsageOptions(const QString& usage)
{
    // Takes lines that start with exactly two spaces and a dash, so usage text indented otherwise
    // is passed over. Each option ends at a space or comma, so a value name after it is left out:
    // "  --steps N" gives just --steps.
    static const QRegularExpression line(QStringLiteral("^  (-[^\\s,]+(?:, -[^\\s,]+)*)"),
                                         QRegularExpression::MultilineOption);
    QStringList options;
    for (const QRegularExpressionMatch& match : line.globalMatch(usage))
        options += match.captured(1).split(QStringLiteral(", "));
    // Sorted because the usage and the manual page may list options in different orders.
    // Duplicates stay in, so an option named twice in just one of them still shows.
    options.sort();
    return options;
}

// The options that the tags of the manual page's OPTIONS section name: ".TP", then a line
// such as ".BR \-h \", \" \-\-help".
QStringList ManPageOptions(const QString& path)
{
    QFile file(path);
    // The failure comes back as the list's one item, so the comparison with the usage fails and
    // prints the path.
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("(cannot read %1)").arg(path)};
    const QString page = QString::fromUtf8(file.readAll());
    const qsizetype begin = page.indexOf(QStringLiteral("\n.SH OPTIONS\n"));
    // The search for the next heading starts one character on, or it would find the OPTIONS
    // heading itself and give an empty section.
    const QString section = page.mid(begin, page.indexOf(QStringLiteral("\n.SH "), begin + 1) - begin);
    // The dot doesn't match a line end, so only the tag line after .TP is captured. Options
    // mentioned in the description below it don't count.
    static const QRegularExpression tag(QStringLiteral("^\\.TP\\n(.*)$"),
                                        QRegularExpression::MultilineOption);
    // The page writes each dash as \-, so this finds \-h and \-\-help in the tag line. Taking the
    // backslashes out gives -h and --help, the form UsageOptions() returns.
    static const QRegularExpression option(QStringLiteral("\\\\-(?:\\\\-)?[a-z][a-z-]*"));
    QStringList options;
    for (const QRegularExpressionMatch& item : tag.globalMatch(section))
        for (const QRegularExpressionMatch& name : option.globalMatch(item.captured(1)))
            options += name.captured().remove(QLatin1Char('\\'));
    options.sort();
    return options;
}

// One finished run of the tool. A Status of -1 means it gave no usable exit code; it equals none
// of the 0, 1 and 2 that the tests expect, so such a run can't pass.
struct TToolRun {
    int Status = -1;
    QByteArray Out;
    QByteArray Err;
};

TToolRun RunTool(const QStringList& arguments,
                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(TABLE_PROGRAM), arguments);
    // Not started, still running after two minutes and ended by a signal all give the default
    // TToolRun. On a time-out the QProcess destructor kills the tool, so none is left running
    // behind the tests.
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit)
        return {};
    return {tool.exitCode(), tool.readAllStandardOutput(), tool.readAllStandardError()};
}

// One line of the table with its seven fields parsed: the first three go to the named members, the
// last four to Values in the header's order.
struct TRow {
    std::uint32_t Step = 0;
    std::uint64_t ElapsedDays = 0;
    QString Body;
    double Values[4] = {};  // position x, y, velocity x, y
};

// Written with commas for both formats: ReadRows() turns the separator of the header it reads into
// commas before comparing.
const QByteArray TableHeader = "step,elapsed_days,body,position_x,position_y,velocity_x,velocity_y";

// The table's rows, after checking its header; a malformed row fails the test.
std::vector<TRow> ReadRows(const QByteArray& out, char separator = ',')
{
    QList<QByteArray> lines = out.split('\n');
    std::vector<TRow> rows;
    // Output that ends with a newline splits into a last empty item, which is taken off first. The
    // second isEmpty() must come after that: no output at all splits into one empty item, so the
    // list is then empty and takeFirst() would have nothing to take.
    if (lines.isEmpty() || lines.takeLast() != "" || lines.isEmpty() ||
        QByteArray(lines.takeFirst()).replace(separator, ',') != TableHeader) {
        qWarning("no table header");
        return rows;
    }
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split(separator);
        if (fields.size() != 7) {
            // qWarning() doesn't fail a test by itself. The rows read so far are dropped as well,
            // so the callers' checks on the number of rows fail.
            qWarning("malformed row: %s", line.constData());
            return {};
        }
        TRow row;
        row.Step = fields[0].toUInt();
        row.ElapsedDays = fields[1].toULongLong();
        row.Body = QString::fromLatin1(fields[2]);
        for (int i = 0; i < 4; ++i)
            row.Values[i] = ReadExact(fields[3 + i]);
        rows.push_back(row);
    }
    return rows;
}

// The Sun comes first, then the planets in the order given: {3, 5, 9} gives Sun, Earth, Jupiter,
// Pluto. To match the table, the caller must pass them in catalogue order.
QStringList BodyNames(std::initializer_list<unsigned> planets)
{
    QStringList names{"Sun"};
    for (unsigned n : planets)
        names << PlanetNames[n];
    return names;
}

// A file that can't be opened reads as empty. ReadByName() makes no rows of that, so the caller's
// row count check fails.
QByteArray ReadFileBytes(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One map from column name to text per row of a CSV, for scripts' reading of it.
QList<QMap<QByteArray, QByteArray>> ReadByName(const QByteArray& csv)
{
    // Trimming removes the last newline, which would otherwise add a row of empty texts.
    QList<QByteArray> lines = csv.trimmed().split('\n');
    const QList<QByteArray> names = lines.takeFirst().split(',');
    QList<QMap<QByteArray, QByteArray>> rows;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split(',');
        QMap<QByteArray, QByteArray> row;
        // value() gives an empty text where a line has fewer fields than the header, instead of
        // reading past the end. Fields beyond the header's names are ignored.
        for (int i = 0; i < names.size(); ++i)
            row[names[i]] = fields.value(i);
        rows << row;
    }
    return rows;
}

// Starts the window's run of the same selection, as a user would set it up.
void StartWindowRun(const QString& timeStep, const QList<unsigned>& planets)
{
    // "day" triggers nothing and keeps the time step the windows were made with, so this must be
    // called on windows fresh from the fixture.
    if (timeStep == "week")
        fOrbits->mSettingsTimeStepWeek->trigger();
    if (timeStep == "month")
        fOrbits->mSettingsTimeStepMonth->trigger();
    // New windows have Mercury to Mars selected already, so all planets are cleared before the
    // wanted ones are ticked.
    SelectPlanets(false);
    for (unsigned n : planets)
        fOrbits->cbPlanets[n]->setChecked(true);
    // The click leaves the run at step 1, which is why the callers' loops start counting at step
    // 2.
    QTest::mouseClick(fOrbits->btStart, Qt::LeftButton);
}

// The planets as one argument for --planets: {3, 5} gives "Earth,Jupiter". The option takes names
// in any case, so the capitals do no harm.
QString NameList(const QList<unsigned>& planets)
{
    QStringList names;
    for (unsigned n : planets)
        names << PlanetNames[n];
    return names.join(',');
}

} // namespace

void TestTable::cleanup()
{
    // The fixture lets the windows go before the recorder, so a message box opened while they
    // close is still answered.
    Program.reset();
}

// Qt Test checks the type of each value against its column, so the numbers need their u: a plain 1
// is an int and doesn't fit a column of unsigned.
void TestTable::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QList<unsigned>>("planets");
    QTest::addColumn<unsigned>("timeStep");
    QTest::addColumn<unsigned>("steps");
    QTest::addColumn<unsigned>("every");
    QTest::addColumn<bool>("tsv");
    QTest::addColumn<bool>("events");
    const QList<unsigned> startUp{1, 2, 3, 4};
    const QList<unsigned> all{1, 2, 3, 4, 5, 6, 7, 8, 9};
    QTest::newRow("defaults: the window's selection at start, 1 day")
        << QStringList{"--steps", "5"} << startUp << 1u << 5u << 1u << false << false;
    QTest::newRow("names in any case")
        << QStringList{"--planets", "EARTH,mars", "--steps", "2"} << QList<unsigned>{3, 4} << 1u
        << 2u << 1u << false << false;
    // The expected list is in ascending catalogue number, Earth 3 before Pluto 9, although Pluto
    // comes first in the argument.
    QTest::newRow("names in catalogue order whatever the order given, spaces trimmed")
        << QStringList{"--planets", " Pluto , earth", "--steps", "2"} << QList<unsigned>{3, 9} << 1u
        << 2u << 1u << false << false;
    QTest::newRow("all") << QStringList{"--planets", "all", "--steps", "2"} << all << 1u << 2u << 1u
                         << false << false;
    QTest::newRow("all and a name") << QStringList{"--planets", "Earth,ALL", "--steps", "2"} << all
                                    << 1u << 2u << 1u << false << false;
    // A list that is blank as a whole passes the parser, and rejectedSelection() covers what the
    // run says to it. An empty name between others is refused by the parser, as badOptions_data()
    // has it.
    QTest::newRow("empty list: no planet, for the run to reject")
        << QStringList{"--planets", "", "--steps", "2"} << QList<unsigned>{} << 1u << 2u << 1u
        << false << false;
    QTest::newRow("week") << QStringList{"--step", "week", "--steps", "2"} << startUp << 7u << 2u
                          << 1u << false << false;
    // The parsed time step is in days: 1, 7 or 30.
    QTest::newRow("month, capitals") << QStringList{"--step", "Month", "--steps", "2"} << startUp
                                     << 30u << 2u << 1u << false << false;
    QTest::newRow("--option=value") << QStringList{"--steps=7", "--every=3", "--format=tsv"}
                                    << startUp << 1u << 7u << 3u << true << false;
    // A long name after one dash must be read as that long option, not as a row of one-letter
    // options.
    QTest::newRow("one dash") << QStringList{"-steps", "7", "-events"} << startUp << 1u << 7u << 1u
                              << false << true;
    // This is the largest value of a 32-bit unsigned number. The next one, 4294967296, is among
    // the bad options.
    QTest::newRow("largest step count") << QStringList{"--steps", "4294967295"} << startUp << 1u
                                        << 4294967295u << 1u << false << false;
    QTest::newRow("csv by name, events") << QStringList{"--format", "csv", "--events", "--steps", "9"}
                                         << startUp << 1u << 9u << 1u << false << true;
}

void TestTable::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(QList<unsigned>, planets);
    QFETCH(unsigned, timeStep);
    QFETCH(unsigned, steps);
    QFETCH(unsigned, every);
    QFETCH(bool, tsv);
    QFETCH(bool, events);

    // Parsed inside the test's own process, without starting the tool. The first item takes the
    // place of the program name that begins a command line.
    const TTableCommand command = ParseTableCommand(QStringList{"trelmaris-table"} + arguments);

    QCOMPARE(command.Error, QString());
    QCOMPARE(command.Action, TTableAction::Run);
    QList<unsigned> ticked;
    // Index 0 is looked at too, though no row expects it: a tick there would get into the list and
    // fail the comparison.
    for (unsigned n = 0; n <= PlanetTotal; ++n)
        if (command.Options.Planets[n])
            ticked << n;
    QCOMPARE(ticked, planets);
    QCOMPARE(command.Options.TimeStep, timeStep);
    QCOMPARE(command.Options.Steps, steps);
    QCOMPARE(command.Options.Every, every);
    QCOMPARE(command.Options.Format == TTableFormat::Tsv, tsv);
    QCOMPARE(command.Options.Events, events);
}

void TestTable::badOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    // The end of the message for any number out of range, shared by --steps and --every.
    const QString steps = "is not a whole number from 1 to 4294967295";
    QTest::newRow("unknown planet") << QStringList{"--planets", "earth,vulcan", "--steps", "3"}
                                    << "--planets: unknown planet 'vulcan'";
    QTest::newRow("empty name in a list") << QStringList{"--planets", "earth,,mars", "--steps", "3"}
                                          << "--planets: unknown planet ''";
    QTest::newRow("zero steps") << QStringList{"--steps", "0"} << "--steps: '0' " + steps;
    QTest::newRow("negative steps") << QStringList{"--steps", "-5"} << "--steps: '-5' " + steps;
    QTest::newRow("steps not a number") << QStringList{"--steps", "ten"} << "--steps: 'ten' " + steps;
    // One past the 32-bit range: cut to 32 bits it would become 0, so it has to be refused before
    // any such conversion.
    QTest::newRow("steps past the counter") << QStringList{"--steps", "4294967296"}
                                            << "--steps: '4294967296' " + steps;
    QTest::newRow("fractional steps") << QStringList{"--steps", "2.5"} << "--steps: '2.5' " + steps;
    QTest::newRow("no steps") << QStringList{"--planets", "earth"} << "--steps N is required";
    QTest::newRow("steps without a value") << QStringList{"--steps"} << "Missing value after '--steps'.";
    QTest::newRow("zero every") << QStringList{"--steps", "3", "--every", "0"} << "--every: '0' " + steps;
    QTest::newRow("bad step name") << QStringList{"--step", "year", "--steps", "3"}
                                   << "--step: 'year' is not one of day, week, month";
    QTest::newRow("bad format") << QStringList{"--format", "xlsx", "--steps", "3"}
                                << "--format: 'xlsx' is not one of csv, tsv";
    QTest::newRow("unknown option") << QStringList{"--steps", "3", "--colour"} << "Unknown option 'colour'.";
    QTest::newRow("stray argument") << QStringList{"--steps", "3", "earth"} << "unexpected argument 'earth'";
}

void TestTable::badOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);

    const TToolRun run = RunTool(arguments);

    // Status 2 marks a refused command line. Nothing may go to standard output, where a script
    // would take it for table rows.
    QCOMPARE(run.Status, 2);
    QCOMPARE(run.Out, QByteArray());
    const QString err = QString::fromUtf8(run.Err);
    QCOMPARE(err.section('\n', 0, 0), "trelmaris-table: " + error);
    // The error stream is the error line, an empty line and the usage. The part after the first
    // newline therefore begins with the empty line's own newline.
    QCOMPARE(err.section('\n', 1), "\n" + TableUsage());
}

// These command lines all parse, and it is the run that refuses their selection. A missing
// selection is reported as such at 1 month too.
void TestTable::rejectedSelection_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    const QString month = "Can't calculate Mercury/Venus for 1 month time step!";
    QTest::newRow("no planet") << QStringList{"--planets", "", "--steps", "3"} << "No planet(s) selected!";
    QTest::newRow("no planet, month") << QStringList{"--planets", " ", "--step", "month", "--steps", "3"}
                                      << "No planet(s) selected!";
    QTest::newRow("Mercury at 1 month") << QStringList{"--planets", "mercury", "--step", "month", "--steps", "3"}
                                        << month;
    // One planet too fast for the month step is enough to refuse the run, even beside one that
    // would do.
    QTest::newRow("Venus and Pluto at 1 month")
        << QStringList{"--planets", "venus,pluto", "--step", "month", "--steps", "3"} << month;
    // The default selection includes Mercury and Venus, so --step month needs a --planets list
    // without them.
    QTest::newRow("the default selection at 1 month") << QStringList{"--step", "month", "--steps", "3"}
                                                      << month;
    QTest::newRow("events too") << QStringList{"--planets", "all", "--step", "month", "--steps", "3", "--events"}
                                << month;
}

void TestTable::rejectedSelection()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    const TToolRun run = RunTool(arguments);

    QCOMPARE(run.Status, 2);
    QCOMPARE(run.Out, QByteArray());
    // Unlike a bad option, a refused selection gives this one line without the usage after it,
    // though the status is 2 for both.
    QCOMPARE(QString::fromUtf8(run.Err), "Invalid selection: " + message + "\n");
}

void TestTable::helpAndVersion_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("out");
    for (const char* option : {"--help", "-h"})
        QTest::newRow(option) << option << TableUsage();
    // The same short form as the window program's.
    for (const char* option : {"--version", "-v"})
        QTest::newRow(option) << option << "trelmaris-table " TRELMARIS_VERSION "\n";
}

void TestTable::helpAndVersion()
{
    QFETCH(QString, option);
    QFETCH(QString, out);
    // The tool's output is compared with TableUsage() itself, which would accept any text. These
    // two checks hold the usage to naming the required option and the default planets.
    QVERIFY(TableUsage().contains("(required)"));
    QVERIFY(TableUsage().contains("(default: mercury,venus,earth,mars"));

    // Answered before the other options are checked.
    const TToolRun run = RunTool({option, "--steps", "0"});
    // "--steps 0" alone ends with status 2, so status 0 here shows that the help or version option
    // won.
    QCOMPARE(run.Status, 0);
    QCOMPARE(QString::fromUtf8(run.Out), out);
    QCOMPARE(run.Err, QByteArray());
}

void TestTable::manPageListsTheOptions()
{
    // Both lists are sorted, so an option missing from either side, or spelled differently, fails
    // here.
    QCOMPARE(ManPageOptions(TABLE_MAN_PAGE), UsageOptions(TableUsage()));
}

void TestTable::printedSteps_data()
{
    QTest::addColumn<QString>("timeStep");
    QTest::addColumn<unsigned>("steps");
    QTest::addColumn<unsigned>("every");
    QTest::addColumn<QList<unsigned>>("printed");
    QTest::newRow("one step: the start") << "day" << 1u << 1u << QList<unsigned>{1};
    QTest::newRow("every step") << "day" << 4u << 1u << QList<unsigned>{1, 2, 3, 4};
    // A step is printed when step - 1 is a multiple of the interval: 1, 5 and 9 for an interval of
    // 4. Step 10 is added because it is the last.
    QTest::newRow("every 4th, and the last") << "week" << 10u << 4u << QList<unsigned>{1, 5, 9, 10};
    // Step 9 is both a regular step and the last, and must be printed just once.
    QTest::newRow("every 4th, ending on one") << "month" << 9u << 4u << QList<unsigned>{1, 5, 9};
    QTest::newRow("every beyond the last") << "day" << 5u << 100u << QList<unsigned>{1, 5};
}

void TestTable::printedSteps()
{
    QFETCH(QString, timeStep);
    QFETCH(unsigned, steps);
    QFETCH(unsigned, every);
    QFETCH(QList<unsigned>, printed);
    const unsigned days = timeStep == "day" ? 1 : timeStep == "week" ? 7 : 30;

    // The planets are given out of order on purpose: the rows must still come in catalogue order,
    // as BodyNames({3, 5, 9}) lists them.
    const TToolRun run = RunTool({"--planets", "pluto,earth,jupiter", "--step", timeStep, "--steps",
                                  QString::number(steps), "--every", QString::number(every)});

    QCOMPARE(run.Status, 0);
    QCOMPARE(run.Err, QByteArray());
    const std::vector<TRow> rows = ReadRows(run.Out);
    const QStringList bodies = BodyNames({3, 5, 9});
    QCOMPARE(rows.size(), std::size_t(printed.size() * bodies.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Each printed step has one row for each of the four bodies, so the quotient picks the
        // step and the remainder the body. Row 6 with steps 1, 5, 9, 10 is step 5 (6 / 4 = 1) and
        // Jupiter (6 % 4 = 2).
        const unsigned step = printed[int(i) / bodies.size()];
        QCOMPARE(rows[i].Step, step);
        // Step 1 is the start, at day 0, so step 10 of a weekly run is at 9 * 7 = 63 days. The
        // cast comes before the product, which is thus worked out in 64 bits.
        QCOMPARE(rows[i].ElapsedDays, std::uint64_t(step - 1) * days);
        QCOMPARE(rows[i].Body, bodies[int(i) % bodies.size()]);
    }
    // The start state is the catalogue's: Earth at one astronomical unit, moving along y.
    COMPARE_DOUBLE_BITS(rows[1].Values[0], AstronomicalUnit);
    // Row 0 is the Sun, so row 1 is Earth at step 1, and Values[3] is its velocity along y.
    COMPARE_DOUBLE_BITS(rows[1].Values[3], 29780.0);
}

void TestTable::tabSeparated()
{
    const QStringList arguments{"--planets", "all", "--steps", "30", "--every", "7"};
    const TToolRun csv = RunTool(arguments);
    const TToolRun tsv = RunTool(arguments + QStringList{"--format", "tsv"});
    QCOMPARE(tsv.Status, 0);
    QVERIFY(!tsv.Out.contains(','));
    QCOMPARE(ReadRows(tsv.Out, '\t').size(), std::size_t(6 * 10));  // steps 1, 8, 15, 22, 29, 30
    // With the tabs turned back the two outputs must be the same bytes, so the formats differ in
    // nothing but the separator. This also fails if the CSV run gave no output.
    QCOMPARE(QByteArray(tsv.Out).replace('\t', ','), csv.Out);
}

// In the first two rows the last step falls on the interval: 399 = 7 * 57 and 119 = 7 * 17. In the
// third, 59 isn't a multiple of 7, so step 60 is printed as the extra last one. Each row makes 80
// table rows. The month run leaves out Mercury and Venus, which it would refuse.
void TestTable::sameAsTheGrid_data()
{
    QTest::addColumn<QString>("timeStep");
    QTest::addColumn<QList<unsigned>>("planets");
    QTest::addColumn<unsigned>("steps");
    QTest::addColumn<unsigned>("every");
    const QList<unsigned> all{1, 2, 3, 4, 5, 6, 7, 8, 9};
    QTest::newRow("1 day, all planets") << "day" << all << 400u << 57u;
    QTest::newRow("1 week, all planets") << "week" << all << 120u << 17u;
    QTest::newRow("1 month, Earth to Pluto") << "month" << QList<unsigned>{3, 4, 5, 6, 7, 8, 9} << 60u << 7u;
}

void TestTable::sameAsTheGrid()
{
    QFETCH(QString, timeStep);
    QFETCH(QList<unsigned>, planets);
    QFETCH(unsigned, steps);
    QFETCH(unsigned, every);
    const TToolRun run = RunTool({"--planets", NameList(planets), "--step", timeStep, "--steps",
                                  QString::number(steps), "--every", QString::number(every)});
    QCOMPARE(run.Status, 0);
    const std::vector<TRow> rows = ReadRows(run.Out);
    // Without this an empty table would pass: compareStep() would return at once at every step,
    // and next would equal rows.size() with both at 0.
    QVERIFY(!rows.empty());

    Program = std::make_unique<TProgramFixture>();
    // The first table row not yet compared. It moves on by one step's bodies at a time, and only
    // at steps the table printed.
    std::size_t next = 0;
    const QString unit = timeStep == "day" ? "Day" : timeStep == "week" ? "Week" : "Month";
    auto compareStep = [&] {
        // The grid as the screen shows it once the tick's frame is drawn.
        fOrbits->ShowFrame();
        const std::uint32_t step = RunState().StepCount;
        // Steps that --every left out of the table are passed over. The end is tested first, so
        // rows[next] is read only while there is a row.
        if (next == rows.size() || rows[next].Step != step)
            return;
        QCOMPARE(fOrbits->laSimulation->text(), QString("Simulation - %1 = %2:").arg(unit).arg(step));
        for (std::size_t body = 0; body < RunState().OrbitInfos.size(); ++body, ++next) {
            // Fails, instead of reading past the end, when the table stops or goes on to the next
            // step before it has covered all bodies.
            QVERIFY2(next < rows.size() && rows[next].Step == step, "a body missing from the table");
            const TRow& row = rows[next];
            const TOrbitInfo& info = RunState().OrbitInfos[body];
            // The run's body 0 is shown in grid column 1. In a column, row 0 holds the name and
            // rows 4 to 7 the two positions and two velocities, in the order of Values.
            const int column = int(body) + 1;
            QCOMPARE(row.Body, fOrbits->grOrbits->Cell(column, 0));
            const double shown[4] = {info.PositionX, info.PositionY, info.VelocityX, info.VelocityY};
            // Each number is checked twice: as the text the grid shows for it, and as the double
            // the run holds.
            for (int i = 0; i < 4; ++i) {
                QCOMPARE(MotionCellText(row.Values[i]), fOrbits->grOrbits->Cell(column, 4 + i));
                COMPARE_DOUBLE_BITS(row.Values[i], shown[i]);
            }
        }
    };
    // A failed check inside compareStep() returns from that lambda only. This one looks for the
    // failure and adds the step it happened at, and the loop below tests it again to stop.
    auto atStep = [&] {
        compareStep();
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QString("at step %1").arg(RunState().StepCount)));
    };
    StartWindowRun(timeStep, planets);
    atStep();
    for (std::uint32_t step = 2; step <= steps && !QTest::currentTestFailed(); ++step) {
        // The timer's handler is called directly, so the steps follow each other without waiting
        // for real time.
        fOrbits->tiOrbitsTimer(fOrbits->tiOrbits);
        atStep();
    }
    // Rows left over belong to steps or bodies the window never showed.
    QCOMPARE(next, rows.size());
}

void TestTable::gridCsvReadsAsTheTable_data()
{
    QTest::addColumn<QString>("timeStep");
    QTest::addColumn<unsigned>("steps");
    QTest::newRow("1 day") << "day" << 366u;
    QTest::newRow("1 week") << "week" << 53u;
    QTest::newRow("1 month") << "month" << 13u;
}

void TestTable::gridCsvReadsAsTheTable()
{
    QFETCH(QString, timeStep);
    QFETCH(unsigned, steps);
    const QList<unsigned> planets{3, 5};
    // With --every as large as --steps only step 1 and the last are printed: six rows for the Sun
    // and two planets, of which mid(3) skips the first step's three.
    const TToolRun run = RunTool({"--planets", NameList(planets), "--step", timeStep, "--steps",
                                  QString::number(steps), "--every", QString::number(steps)});
    QCOMPARE(run.Status, 0);
    // The last step's rows: the Sun, Earth and Jupiter.
    const QList<QMap<QByteArray, QByteArray>> table = ReadByName(run.Out).mid(3);
    QCOMPARE(table.size(), 3);

    Program = std::make_unique<TProgramFixture>();
    QTemporaryDir folder;
    const QString saved = folder.filePath("results.csv");
    // Answers the request for a file name with the path in the temporary folder, so no dialog
    // waits for a user.
    SetSaveFileHandler([&saved](const TSaveFileRequest&) { return saved; });
    fOrbits->mSettingsRevolutionOff->trigger();
    StartWindowRun(timeStep, planets);
    for (std::uint32_t step = 2; step <= steps; ++step)
        fOrbits->tiOrbitsTimer(fOrbits->tiOrbits);
    fOrbits->mGridSaveCsv->trigger();
    // The handler refers to a local variable, so it is taken away before this function can return.
    // The checks that may return early come after it.
    SetSaveFileHandler({});
    const QList<QMap<QByteArray, QByteArray>> grid = ReadByName(ReadFileBytes(saved));

    // Every column of the table is in the grid's CSV under its name, with the same text.
    QCOMPARE(grid.size(), table.size());
    // The grid's CSV may have more columns than the table, as only the table's are looked up. One
    // that is missing there reads as empty and fails.
    for (int i = 0; i < table.size(); ++i)
        for (auto column = table[i].cbegin(); column != table[i].cend(); ++column)
            QVERIFY2(grid[i].value(column.key()) == column.value(),
                     column.key() + ": " + grid[i].value(column.key()) + " in the grid's CSV, " +
                         column.value() + " in the table");
}

void TestTable::eventsAtTheRevolutionMessages_data()
{
    QTest::addColumn<QString>("timeStep");
    QTest::addColumn<QList<unsigned>>("planets");
    QTest::addColumn<unsigned>("steps");
    QTest::addColumn<int>("events");
    const QList<unsigned> all{1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Each planet counts once, at its first revolution: Mercury goes round about seven times in
    // the 699 days of this run, yet the four planets give four events.
    QTest::newRow("1 day, all planets, Mercury to Mars") << "day" << all << 700u << 4;
    QTest::newRow("1 week, all planets, Mercury to Mars") << "week" << all << 100u << 4;
    QTest::newRow("1 month, Earth to Saturn") << "month" << QList<unsigned>{3, 4, 5, 6} << 400u << 4;
    // Step 98 is 97 * 7 = 679 days after the start and step 99 is 686. Mars's event comes at step
    // 99, so the two rows sit on either side of it.
    QTest::newRow("ends the step before Mars's") << "week" << QList<unsigned>{4} << 98u << 0;
    QTest::newRow("ends on Mars's step") << "week" << QList<unsigned>{4} << 99u << 1;
}

void TestTable::eventsAtTheRevolutionMessages()
{
    QFETCH(QString, timeStep);
    QFETCH(QList<unsigned>, planets);
    QFETCH(unsigned, steps);
    QFETCH(int, events);
    const TToolRun run = RunTool({"--planets", NameList(planets), "--step", timeStep, "--steps",
                                  QString::number(steps), "--events"});
    QCOMPARE(run.Status, 0);
    QCOMPARE(run.Err, QByteArray());

    // The same run in the window: each revolution message with the step it came at.
    Program = std::make_unique<TProgramFixture>();
    QStringList messages;
    // The recorder calls this while the box counts as open, inside the tick that raised it, so
    // StepCount is still the step the message belongs to.
    Program->Recorder->OnBox = [&messages](const TMessageRequest& box) {
        messages << QString("%1 %2").arg(RunState().StepCount).arg(box.Text);
    };
    fOrbits->mSettingsODrawing->trigger();  // no display warning among the boxes
    StartWindowRun(timeStep, planets);
    for (std::uint32_t step = 2; step <= steps; ++step)
        fOrbits->tiOrbitsTimer(fOrbits->tiOrbits);

    QStringList rows;
    // Skips the header and takes at most the expected number of rows, which leaves out the empty
    // item after the last newline. Surplus rows are caught by the newline count below.
    for (const QByteArray& line : run.Out.split('\n').mid(1, events)) {
        const QList<QByteArray> fields = line.split(',');
        QCOMPARE(fields.size(), 3);
        // Builds the window's message from an event row, in the same "step text" form as the
        // recorded ones. The period is parsed and written again with GeneralText(), as the message
        // has it in the window's number format.
        rows << QString("%1 Sun revolution accomplished for %2 after %3 days")
                    .arg(QString::fromLatin1(fields[0]), QString::fromLatin1(fields[1]),
                         GeneralText(ReadExact(fields[2])));
    }
    QCOMPARE(run.Out.split('\n').first(), QByteArray("step,body,period_days"));
    QCOMPARE(run.Out.count('\n'), events + 1);
    // Compares the order of the events too, and with it the step, the planet and the period of
    // each.
    QCOMPARE(rows, messages);
}

void TestTable::independentOfTheLocale()
{
    const QStringList arguments{"--planets", "all", "--steps", "50", "--every", "7"};
    QProcessEnvironment plain = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides LANG and the other locale variables, so both runs set it and neither
    // depends on the user's own.
    plain.insert("LC_ALL", "C");
    QProcessEnvironment german = QProcessEnvironment::systemEnvironment();
    german.insert("LANG", "de_DE.UTF-8");
    // German writes the decimal sign as a comma, which in a CSV would split one number into two
    // fields.
    german.insert("LC_ALL", "de_DE.UTF-8");
    const TToolRun c = RunTool(arguments, plain);
    const TToolRun de = RunTool(arguments, german);
    QCOMPARE(de.Status, 0);
    QCOMPARE(de.Out, c.Out);
    QCOMPARE(ReadRows(de.Out).size(), std::size_t(8 * 10));  // steps 1, 8, ..., 50
}

void TestTable::progressBarOnlyOnATerminal()
{
    // Long enough for the bar: it appears after half a second.
    const QStringList arguments{"--planets", "all", "--steps", "400000", "--every", "1000000"};
    // The piped run is checked before the search for script(1), so this half of the test runs even
    // where the other is skipped.
    const TToolRun piped = RunTool(arguments);
    QCOMPARE(piped.Status, 0);
    QCOMPARE(piped.Err, QByteArray());
    QCOMPARE(ReadRows(piped.Out).size(), std::size_t(2 * 10));

    // script(1) gives the tool a terminal for its output streams.
    if (QStandardPaths::findExecutable("script").isEmpty())
        QSKIP("script(1) is not installed");
    QProcess terminal;
    // With -e script passes on the tool's exit status, which is checked below; -q leaves out its
    // own messages, and /dev/null takes its log. The command goes through a shell, hence the
    // quotes around the program's path.
    terminal.start("script", {"-qec", QString("'%1' %2").arg(TABLE_PROGRAM, arguments.join(' ')),
                              "/dev/null"});
    QVERIFY(terminal.waitForFinished(120000));
    QCOMPARE(terminal.exitCode(), 0);
    // A terminal shows both output streams mixed, so bar and rows are found in the same bytes.
    // Item 20 of the piped output is the last row, after the header at 0, and trimming evens out
    // the terminal's line ends.
    const QByteArray shown = terminal.readAllStandardOutput();
    QVERIFY2(QRegularExpression(R"(\r\[#*\s*\] +\d+%  step \d+ of 400000)").match(shown).hasMatch(),
             shown.left(400).constData());
    // The bar is wiped before the last row.
    QVERIFY(shown.trimmed().endsWith(piped.Out.split('\n').at(20).trimmed()));
}

// Ctrl+C during a long run leaves the terminal's cursor at the start of a line.
void TestTable::interruptEndsTheProgressLine()
{
    int terminal = -1;
    // The child gets a new terminal as its input, output and error stream; the parent reads and
    // closes the other end through this descriptor.
    const pid_t tool = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    QVERIFY(tool >= 0);
    if (tool == 0) {
        // An ignored signal stays ignored across exec, so a test started with SIGINT ignored would
        // pass that on and the tool would never end by it. If exec fails, _exit() leaves at once,
        // without running the test's own clean-up a second time in the child.
        std::signal(SIGINT, SIG_DFL);
        ::execl(TABLE_PROGRAM, TABLE_PROGRAM, "--planets", "all", "--steps", "100000000",
                "--every", "1000000000", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Everything the terminal shows, until it is closed or the time is up.
    QByteArray shown;
    auto readFor = [&](std::chrono::milliseconds time, const QRegularExpression& until) {
        const auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end && !until.match(shown).hasMatch()) {
            pollfd wait{terminal, POLLIN, 0};
            // Waits at most a tenth of a second at a time, so the loop gets back to its time limit
            // even when the tool writes nothing.
            if (::poll(&wait, 1, 100) <= 0)
                continue;
            char bytes[4096];
            const ssize_t count = ::read(terminal, bytes, sizeof bytes);
            // Once the tool's end of the terminal is closed, read() gives an error or 0, and both
            // count as the end.
            if (count <= 0)
                return;  // the tool has ended
            shown.append(bytes, count);
        }
    };
    const QString bar = R"(\r\[#*\s*\] +\d+%  step \d+ of 100000000)";
    // The $ asks for a complete bar as the last thing shown, so the interrupt comes while the
    // cursor is still on the bar's line.
    readFor(std::chrono::seconds(60), QRegularExpression(bar + "$"));
    ::kill(tool, SIGINT);
    // This pattern never matches, so reading goes on until the tool ends or the time is up. The
    // terminal is closed only afterwards: closing it sooner would send a hang-up, which could end
    // the tool in place of the interrupt.
    readFor(std::chrono::seconds(20), QRegularExpression("(?!)"));
    ::close(terminal);
    int status = 0;
    QCOMPARE(::waitpid(tool, &status, 0), tool);
    // Ended by the interrupt, as without the bar, and the bar's line ended.
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(WTERMSIG(status), SIGINT);
    // The terminal turns a newline into \r\n, so the pattern takes both forms. Nothing may follow
    // it.
    QVERIFY2(QRegularExpression(bar + R"(\r?\n$)").match(shown).hasMatch(), shown.right(200).constData());
}

void TestTable::fullDisk()
{
    if (!QFile::exists("/dev/full"))
        QSKIP("no /dev/full here");
    QProcess tool;
    tool.setStandardOutputFile("/dev/full");
    tool.start(QStringLiteral(TABLE_PROGRAM), {"--planets", "all", "--steps", "5000"});
    QVERIFY(tool.waitForFinished(60000));
    // Status 1 stands for output that couldn't be written, apart from the 2 for a refused command
    // line.
    QCOMPARE(tool.exitCode(), 1);
    // The reason is the C library's, in the tool's C locale.
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    const QString prefix = "trelmaris-table: the table could not be written: ";
    // Beyond the prefix there must be at least five characters of reason as well as the newline.
    QVERIFY2(err.startsWith(prefix) && err.endsWith('\n') && err.size() > prefix.size() + 5, qPrintable(err));
    // One line only, however many of the 50,000 rows couldn't be written.
    QCOMPARE(err.count('\n'), 1);
}

void TestTable::unwritten_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("fullDisk");  // else a closed pipe, as under | head
    QTest::addColumn<QString>("error");
    const QString full = "trelmaris-table: the %1 could not be written: No space left on device\n";
    QTest::newRow("--help to a full disk") << QStringList{"--help"} << true << full.arg("usage");
    QTest::newRow("--version to a full disk") << QStringList{"--version"} << true << full.arg("version");
    QTest::newRow("--help to a closed pipe") << QStringList{"--help"} << false << "";
    QTest::newRow("--version to a closed pipe") << QStringList{"--version"} << false << "";
    QTest::newRow("a table to a closed pipe") << QStringList{"--planets", "all", "--steps", "20000"} << false << "";
    // No planet completes a revolution in one step, so the header is all there is to write. Even
    // output this small must end with status 1 when it can't be delivered.
    QTest::newRow("events to a closed pipe") << QStringList{"--events", "--steps", "1"} << false << "";
}

// What can't be written ends the tool with status 1; a reader that closed the pipe is told
// nothing it didn't read.
void TestTable::unwritten()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, fullDisk);
    QFETCH(QString, error);
    if (fullDisk && !QFile::exists("/dev/full"))
        QSKIP("no /dev/full here");
    TClosedPipe pipe;
    QVERIFY(pipe.IsOpen());
    QProcess tool;
    if (fullDisk)
        tool.setStandardOutputFile("/dev/full");
    else
        pipe.Attach(tool);
    tool.start(QStringLiteral(TABLE_PROGRAM), arguments);
    QVERIFY(tool.waitForFinished(60000));
    // Checked before the exit code, which means something only after a normal exit.
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);  // not ended by SIGPIPE
    QCOMPARE(tool.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(tool.readAllStandardError()), error);
}

// Makes the application object, which the windows need, before it runs the slots. The class is
// declared in this source file, so its moc code has to be included here too.
QTEST_MAIN(TestTable)
#include "test_table.moc"
