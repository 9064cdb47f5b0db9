// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

// How soon a button shows the pointer over it, with no run going: the pointer is moved
// onto "Start" and off it again through the X server (a real pointer motion), and the time
// from the move to the button's first paint after it is taken, for each move onto it.
// The same for a bare QPushButton in a window of its own, which Qt paints at once.
// Prints the median and the largest of each. Needs DISPLAY; run it on Xvfb:
//   bash -c '. bench/xvfb_display.sh; start_xvfb; build/bench/hover_response 20'

#include "bench/bench_program.h"
#include "bench/median.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

class TFirstPaint : public QObject {
public:
    bool Painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            Painted = true;
        return false;
    }
};

// Milliseconds from each move onto the button to its first paint.
std::vector<double> Hovers(QPushButton* button, int moves)
{
    button->window()->activateWindow();
    QTest::qWait(300);
    TFirstPaint paints;
    button->installEventFilter(&paints);
    const QPoint on = button->mapToGlobal(button->rect().center());
    const QPoint off = button->mapToGlobal(QPoint(-20, -20));
    std::vector<double> delays;
    QElapsedTimer clock;
    for (int i = 0; i < moves; ++i) {
        QCursor::setPos(off);
        QTest::qWait(100);
        paints.Painted = false;
        clock.start();
        QCursor::setPos(on);
        while (!paints.Painted && clock.elapsed() < 500)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
        delays.push_back(double(clock.nsecsElapsed()) * 1e-6);
        QTest::qWait(100);
    }
    button->removeEventFilter(&paints);
    return delays;
}

void Print(const char* what, std::vector<double> delays)
{
    const double largest = *std::max_element(delays.begin(), delays.end());
    std::printf("%s: median %.2f ms, largest %.2f ms over %zu moves\n", what, Median(delays),
                largest, delays.size());
}

} // namespace

int main(int argc, char** argv)
{
    const int moves = argc > 1 ? std::atoi(argv[1]) : 20;
    if (moves <= 0) {
        std::fprintf(stderr, "usage: %s [moves > 0]\n", argv[0]);
        return 2;
    }
    TBenchProgram program(argc, argv);
    QWidget bare;
    bare.setGeometry(100, 700, 200, 100);
    auto* plain = new QPushButton(QStringLiteral("Start"), &bare);
    plain->setGeometry(50, 30, 94, 31);
    bare.show();
    Print("bare QPushButton", Hovers(plain, moves));
    bare.hide();
    Print("the main window's Start", Hovers(fOrbits->btStart, moves));
    return 0;
}
