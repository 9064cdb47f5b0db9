// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "ui/program.h"

int main(int argc, char* argv[])
{
    return RunProgram(argc, argv);
}
