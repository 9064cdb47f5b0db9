// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

// Standard output for a program whose reader is gone: a pipe whose reading end is closed
// before the program starts, so that its writes end it with SIGPIPE, as in a shell, unless
// it ignores the signal and sees EPIPE.

#include <QProcess>

#include <csignal>

#include <unistd.h>

class TClosedPipe {
public:
    TClosedPipe()
    {
        if (::pipe(Ends) == 0)
            ::close(Ends[0]);
        else
            Ends[1] = -1;
    }
    ~TClosedPipe()
    {
        if (Ends[1] >= 0)
            ::close(Ends[1]);
    }
    TClosedPipe(const TClosedPipe&) = delete;
    TClosedPipe& operator=(const TClosedPipe&) = delete;

    bool IsOpen() const { return Ends[1] >= 0; }

    // Makes the pipe the standard output of the process started next.
    void Attach(QProcess& process) const
    {
        const int end = Ends[1];
        process.setChildProcessModifier([end] {
            std::signal(SIGPIPE, SIG_DFL);
            ::dup2(end, STDOUT_FILENO);
        });
    }

private:
    int Ends[2] = {-1, -1};
};
