// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "test_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include <unistd.h>

// All nine planets for a long run, through the event loop after every tick: the program's
// memory must not grow with the number of steps.
class TestLongRun : public QObject {
    Q_OBJECT

private slots:
    void ninePlanetsHoldTheirMemory();
};

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
#else
constexpr bool Sanitized = false;
#endif

// AddressSanitizer keeps freed memory in quarantine, so resident memory grows by design
// there; its leak check at exit takes the place of the bound, on a tenth of the steps.
constexpr std::uint32_t Steps = Sanitized ? 20000 : 200000;
constexpr std::uint32_t WarmUpSteps = 20000 / (Sanitized ? 10 : 1);
constexpr double AllowedGrowthMiB = 4.0;

double ResidentMiB()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return -1.0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() < 2 ? -1.0
                             : fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void RunUntil(std::uint32_t step)
{
    while (RunState().StepCount < step) {
        fOrbits->tiOrbitsTimer(fOrbits->tiOrbits);
        QCoreApplication::processEvents();
    }
}

} // namespace

void TestLongRun::ninePlanetsHoldTheirMemory()
{
    TProgramFixture program;
    fOrbits->show();
    QVERIFY(QTest::qWaitForWindowExposed(fOrbits));
    SelectPlanets(true);
    const double beforeStart = ResidentMiB();
    QVERIFY(beforeStart > 0.0);
    QElapsedTimer clock;
    clock.start();

    QTest::mouseClick(fOrbits->btStart, Qt::LeftButton);
    QCOMPARE(RunState().BodyCount, 10u);
    RunUntil(WarmUpSteps);
    const double warm = ResidentMiB();
    RunUntil(Steps + 1);
    const double end = ResidentMiB();
    QTest::mouseClick(fOrbits->btStart, Qt::LeftButton);  // Stop

    qInfo("%u steps%s in %lld ms; resident memory %.1f MiB before Start, %.1f MiB after %u "
          "steps, %.1f MiB at the end",
          RunState().StepCount - 1, Sanitized ? " (sanitizer build: fewer steps, no bound)" : "",
          static_cast<long long>(clock.elapsed()), beforeStart, warm, WarmUpSteps, end);
    // Every first revolution within the run was announced once: up to Saturn in 20,000
    // days, Pluto's too in 200,000.
    QCOMPARE(program.Recorder->Boxes.size(), std::size_t(Sanitized ? 6 : 9));
    QVERIFY(!RunState().Running);
    if (!Sanitized)
        QVERIFY2(end - warm <= AllowedGrowthMiB,
                 qPrintable(QString("grew by %1 MiB").arg(end - warm)));
}

QTEST_MAIN(TestLongRun)
#include "test_long_run.moc"
