// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "table/table_options.h"

#include "simulation/result_columns.h"
#include "trelmaris_version.h"

#include <QCommandLineParser>

#include <limits>
#include <optional>

namespace {

const QString Planets = QStringLiteral("planets");
const QString Step = QStringLiteral("step");
const QString Steps = QStringLiteral("steps");
const QString Every = QStringLiteral("every");
const QString Format = QStringLiteral("format");
const QString Events = QStringLiteral("events");
const QString Help = QStringLiteral("help");
const QString Version = QStringLiteral("version");

// Names, case-insensitive and comma-separated, or "all"; an empty list ticks nothing,
// which the run then rejects as it rejects an empty selection in the window.
std::optional<TPlanetTable<bool>> ParsePlanets(const QString& list, QString& error)
{
    TPlanetTable<bool> planets{};
    if (list.trimmed().isEmpty())
        return planets;
    for (const QString& item : list.split(QLatin1Char(','))) {
        const QString name = item.trimmed();
        if (name.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
            planets.fill(true);
            planets[0] = false;
            continue;
        }
        unsigned found = 0;
        for (unsigned n = 1; n <= PlanetTotal && found == 0; ++n)
            if (name.compare(QLatin1String(PlanetNames[n]), Qt::CaseInsensitive) == 0)
                found = n;
        if (found == 0) {
            error = QStringLiteral("--planets: unknown planet '%1'").arg(name);
            return std::nullopt;
        }
        planets[found] = true;
    }
    return planets;
}

std::optional<std::uint32_t> ParseCount(const QString& option, const QString& value, QString& error)
{
    bool ok = false;
    const uint count = value.toUInt(&ok);
    if (!ok || count == 0) {
        error = QStringLiteral("--%1: '%2' is not a whole number from 1 to %3")
                    .arg(option, value)
                    .arg(std::numeric_limits<std::uint32_t>::max());
        return std::nullopt;
    }
    return count;
}

std::optional<std::uint32_t> ParseTimeStep(const QString& value, QString& error)
{
    const QString name = value.toLower();
    if (name == QLatin1String("day"))
        return 1;
    if (name == QLatin1String("week"))
        return 7;
    if (name == QLatin1String("month"))
        return 30;
    error = QStringLiteral("--step: '%1' is not one of day, week, month").arg(value);
    return std::nullopt;
}

std::optional<TTableFormat> ParseFormat(const QString& value, QString& error)
{
    const QString name = value.toLower();
    if (name == QLatin1String("csv"))
        return TTableFormat::Csv;
    if (name == QLatin1String("tsv"))
        return TTableFormat::Tsv;
    error = QStringLiteral("--format: '%1' is not one of csv, tsv").arg(value);
    return std::nullopt;
}

TTableCommand Failed(const QString& error)
{
    TTableCommand command;
    command.Error = error;
    return command;
}

} // namespace

TTableCommand ParseTableCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    // "-steps 10" reads as "--steps 10", not as the letters s, t, e, p, s.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({
        {Planets, QString(), QStringLiteral("LIST")},
        {Step, QString(), QStringLiteral("day|week|month")},
        {Steps, QString(), QStringLiteral("N")},
        {Every, QString(), QStringLiteral("K")},
        {Format, QString(), QStringLiteral("csv|tsv")},
        {Events, QString()},
        {{QStringLiteral("h"), Help}, QString()},
        {{QStringLiteral("v"), Version}, QString()},
    });
    if (!parser.parse(arguments))
        return Failed(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return Failed(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));

    TTableCommand command;
    if (parser.isSet(Help)) {
        command.Action = TTableAction::Help;
        return command;
    }
    if (parser.isSet(Version)) {
        command.Action = TTableAction::Version;
        return command;
    }

    QString error;
    TTableOptions& options = command.Options;
    if (parser.isSet(Planets)) {
        const auto planets = ParsePlanets(parser.value(Planets), error);
        if (!planets)
            return Failed(error);
        options.Planets = *planets;
    }
    if (parser.isSet(Step)) {
        const auto timeStep = ParseTimeStep(parser.value(Step), error);
        if (!timeStep)
            return Failed(error);
        options.TimeStep = *timeStep;
    }
    if (!parser.isSet(Steps))
        return Failed(QStringLiteral("--steps N is required"));
    const auto steps = ParseCount(Steps, parser.value(Steps), error);
    if (!steps)
        return Failed(error);
    options.Steps = *steps;
    if (parser.isSet(Every)) {
        const auto every = ParseCount(Every, parser.value(Every), error);
        if (!every)
            return Failed(error);
        options.Every = *every;
    }
    if (parser.isSet(Format)) {
        const auto format = ParseFormat(parser.value(Format), error);
        if (!format)
            return Failed(error);
        options.Format = *format;
    }
    options.Events = parser.isSet(Events);
    command.Action = TTableAction::Run;
    return command;
}

QString TableUsage()
{
    return QStringLiteral(
        "Usage: trelmaris-table --steps N [options]\n"
        "\n"
        "Runs the simulation without a window and prints the Sun's and the planets'\n"
        "positions (m) and velocities (m/s) step by step, each number the shortest text\n"
        "that reads back to the same double:\n"
        "  %1\n"
        "Options:\n"
        "  --planets LIST         planets by name, comma-separated, or \"all\"; names are\n"
        "                         case-insensitive (default: mercury,venus,earth,mars,\n"
        "                         the window's selection at start)\n"
        "  --step day|week|month  the simulation time step (default: day)\n"
        "  --steps N              the last step, counted as the status line counts\n"
        "                         them: step 1 is the start, step N the state after\n"
        "                         N - 1 time steps (required)\n"
        "  --every K              print steps 1, 1 + K, 1 + 2K, ... and always step N\n"
        "                         (default: 1)\n"
        "  --format csv|tsv       comma- or tab-separated (default: csv)\n"
        "  --events               instead of the table, one row per planet whose first\n"
        "                         revolution completes within the run, at the step the\n"
        "                         window announces it: %2"
        "  -h, --help             print this help and exit\n"
        "  -v, --version          print the version and exit\n"
        "\n"
        "A progress bar goes to the standard error when it is a terminal.\n"
        "Exit status: 0 done; 1 the output could not be written; 2 bad options, or a\n"
        "selection the program rejects (no planet; Mercury or Venus at 1 month).\n")
        .arg(QString::fromStdString(HeaderText(TableColumns, ',')),
             QString::fromStdString(HeaderText(EventColumns, ',')));
}

QString TableVersion()
{
    return QStringLiteral("trelmaris-table " TRELMARIS_VERSION "\n");
}
