// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "table/table_writer.h"

#include "simulation/result_columns.h"
#include "simulation/rules.h"
#include "simulation/run.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <iterator>
#include <string>

#include <unistd.h>

namespace {

// The handle the progress bar is drawn on while its line is open, or -1.
volatile std::sig_atomic_t OpenBarHandle = -1;

// An interrupt ends the bar's line, so that the shell's prompt starts on a line of its own,
// and then ends the tool as it would have without the handler.
extern "C" void EndBarLine(int signal)
{
    if (OpenBarHandle >= 0)
        [[maybe_unused]] const ssize_t written = ::write(OpenBarHandle, "\n", 1);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// "[#######.............]  35%  step 350000 of 1000000" on one line that redraws itself,
// only for runs that take long enough to need it.
class TProgress {
public:
    TProgress(std::FILE* err, bool enabled, std::uint32_t steps)
        : Err(err), Enabled(enabled), Steps(steps), Begin(TClock::now()), Last(Begin)
    {
        if (!Enabled)
            return;
        // A signal ignored (nohup, a background job) stays ignored.
        for (std::size_t i = 0; i < std::size(Interrupts); ++i) {
            Previous[i] = std::signal(Interrupts[i], EndBarLine);
            if (Previous[i] == SIG_IGN)
                std::signal(Interrupts[i], SIG_IGN);
        }
    }
    ~TProgress()
    {
        Wipe();
        if (!Enabled)
            return;
        for (std::size_t i = 0; i < std::size(Interrupts); ++i)
            std::signal(Interrupts[i], Previous[i]);
    }
    TProgress(const TProgress&) = delete;
    TProgress& operator=(const TProgress&) = delete;

    // Clears the bar's line, before rows go to the same terminal; the next update redraws it.
    void Wipe()
    {
        if (!Shown)
            return;
        OpenBarHandle = -1;
        std::fprintf(Err, "\r%*s\r", Width + 40, "");
        Shown = false;
    }

    void Update(std::uint32_t step)
    {
        // Reading the clock every step would cost more than the step.
        if (!Enabled || (step & 0x3FFF) != 0)
            return;
        const TClock::time_point now = TClock::now();
        if (now - Begin < std::chrono::milliseconds(500) || now - Last < std::chrono::milliseconds(100))
            return;
        Last = now;
        Shown = true;
        const double done = static_cast<double>(step) / Steps;
        const int filled = static_cast<int>(done * Width);
        std::fprintf(Err, "\r[%.*s%*s] %3d%%  step %u of %u", filled, Bar, Width - filled, "",
                     static_cast<int>(done * 100), step, Steps);
        std::fflush(Err);
        OpenBarHandle = fileno(Err);
    }

private:
    using TClock = std::chrono::steady_clock;
    static constexpr int Width = 30;
    static constexpr const char* Bar = "##############################";
    // Ctrl+C, and the ending that kill and a session's end send.
    static constexpr int Interrupts[] = {SIGINT, SIGTERM, SIGHUP};
    void (*Previous[std::size(Interrupts)])(int) = {};

    std::FILE* Err;
    bool Enabled;
    std::uint32_t Steps;
    TClock::time_point Begin;
    TClock::time_point Last;
    bool Shown = false;
};

// Rows gather in one buffer that goes out in large writes; it never grows past a few rows
// beyond this.
constexpr std::size_t FlushSize = 1 << 16;

class TOutput {
public:
    TOutput(std::FILE* file, char separator, TProgress& progress)
        : File(file), Separator(separator), Progress(progress)
    {
        Text.reserve(FlushSize + 4096);
    }

    void Header(TColumnList columns) { AppendHeader(Text, columns, Separator); }
    // Adds a row; false once a write has failed.
    bool Row(TColumnList columns, std::uint64_t step, std::uint64_t elapsedDays, const TOrbitInfo& body)
    {
        AppendRow(Text, columns, Separator, step, elapsedDays, body);
        return Text.size() < FlushSize || Flush();
    }
    bool Flush()
    {
        Progress.Wipe();
        if (!Text.empty() && std::fwrite(Text.data(), 1, Text.size(), File) != Text.size())
            return false;
        Text.clear();
        return true;
    }
    bool Close() { return Flush() && std::fflush(File) == 0 && !std::ferror(File); }

private:
    std::FILE* File;
    char Separator;
    TProgress& Progress;
    std::string Text;
};

bool WriteStateRows(TOutput& out, const TRunState& s)
{
    const std::uint64_t elapsedDays = SimulatedDays(s.StepCount, s.TimeStep);
    for (const TOrbitInfo& body : s.OrbitInfos)
        if (!out.Row(TableColumns, s.StepCount, elapsedDays, body))
            return false;
    return true;
}

// The rows of the planets whose revolution message the window would show at this step.
bool WriteEventRows(TOutput& out, const TRunState& s)
{
    const double elapsed = ElapsedDays(s.StepCount, s.TimeStep);
    const std::uint64_t elapsedDays = SimulatedDays(s.StepCount, s.TimeStep);
    for (std::uint32_t i = 1; i < s.BodyCount; ++i) {
        const TOrbitInfo& planet = s.OrbitInfos[i];
        if (RevolutionDue(planet.Period, elapsed, s.TimeStep) &&
            !out.Row(EventColumns, s.StepCount, elapsedDays, planet))
            return false;
    }
    return true;
}

// A reader that stopped reading (| head) has what it wanted: that ends the table quietly.
TTableStatus WriteFailed(std::FILE* err)
{
    const int error = errno;
    if (error != EPIPE)
        std::fprintf(err, "trelmaris-table: the table could not be written: %s\n",
                     error != 0 ? std::strerror(error) : "write error");
    return TableWriteFailed;
}

} // namespace

TTableStatus WriteTable(const TTableOptions& options, std::FILE* out, std::FILE* err, bool progress)
{
    TRun run;
    run.SetTimeStep(options.TimeStep);
    TStartRequest request;
    request.Planets = options.Planets;
    request.WeekStep = options.TimeStep == 7;
    request.MonthStep = options.TimeStep == 30;
    // Start's display warning is about drawing orbits; a table draws none.
    const TStartOutcome outcome = run.Start(request);
    if (!outcome.Accepted()) {
        std::fprintf(err, "Invalid selection: %s\n", outcome.Rejection.toUtf8().constData());
        return TableRejected;
    }

    const TRunState& s = run.State();
    TProgress bar(err, progress, options.Steps);
    TOutput table(out, options.Format == TTableFormat::Csv ? ',' : '\t', bar);
    errno = 0;
    bool written = true;
    if (options.Events) {
        table.Header(EventColumns);
        for (;;) {
            written = WriteEventRows(table, s);
            if (!written || s.StepCount == options.Steps)
                break;
            run.Step();
            bar.Update(s.StepCount);
        }
    } else {
        table.Header(TableColumns);
        for (std::uint32_t untilPrinted = 0;; --untilPrinted) {
            if (untilPrinted == 0 || s.StepCount == options.Steps) {
                written = WriteStateRows(table, s);
                untilPrinted = options.Every;
            }
            if (!written || s.StepCount == options.Steps)
                break;
            run.Step();
            bar.Update(s.StepCount);
        }
    }
    if (!written || !table.Close())
        return WriteFailed(err);
    return TableDone;
}
