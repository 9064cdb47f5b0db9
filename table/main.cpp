// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

// trelmaris-table: a run of the simulation printed as a table, without a window.

#include "table/table_options.h"
#include "table/table_writer.h"

#include <QStringList>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// Prints the usage or the version, which the caller asked for: a failed write (a full disk)
// is said on standard error, and a closed pipe ends the tool quietly, as a table's does.
int PrintAnswer(const char* what, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, bytes.size(), stdout) == std::size_t(bytes.size()) &&
        std::fflush(stdout) == 0)
        return TableDone;
    const int error = errno;
    if (error != EPIPE)
        std::fprintf(stderr, "trelmaris-table: the %s could not be written: %s\n", what,
                     error != 0 ? std::strerror(error) : "write error");
    return TableWriteFailed;
}

} // namespace

int main(int argc, char* argv[])
{
    // A reader that closes the pipe early (| head) makes writes fail with EPIPE, which the
    // tool reports in its status, rather than end it with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const TTableCommand command = ParseTableCommand(arguments);
    switch (command.Action) {
    case TTableAction::Help:
        return PrintAnswer("usage", TableUsage());
    case TTableAction::Version:
        return PrintAnswer("version", TableVersion());
    case TTableAction::Error:
        std::fprintf(stderr, "trelmaris-table: %s\n\n%s", command.Error.toUtf8().constData(),
                     TableUsage().toUtf8().constData());
        return 2;
    case TTableAction::Run:
        break;
    }
    return WriteTable(command.Options, stdout, stderr, isatty(STDERR_FILENO) != 0);
}
