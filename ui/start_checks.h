// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

// What the program settles before Qt's application object exists: the standard streams,
// the command line, and what Qt would get wrong in the environment it is started in.
// Each returns the exit status when the program ends there, after saying why on standard
// error; what Qt says itself (an unknown platform, a display it can't open) is left to it.

#include <optional>

// Help, version and a bad command line, which open no file: an answer to a closed standard
// output is said to have failed. Then, before anything opens a file or a connection, the
// closed standard streams opened on /dev/null; the scale factors, the session bus and the
// display, as the command line and the environment name them.
std::optional<int> CheckStart(int argc, char* argv[]);

// From BeginWindowSystemStart until EndWindowSystemStart, a fatal message of Qt's (a
// platform that isn't there or can't start) ends the program with EXIT_FAILURE after Qt's
// message and one line of the program's, where Qt would abort with a core dump.
void BeginWindowSystemStart();
void EndWindowSystemStart();
