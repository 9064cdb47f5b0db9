// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

// The force law and the integration step, checked bit for bit: the physics library is
// built without contraction, so every result below is fixed by its sequence of operations.

#include "physics/body.h"
#include "bit_compare.h"

#include <QtTest>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// This has to be the very double the library multiplies by. Expected forces are compared bit for
// bit, so a value that differs in its last digits would make the force checks fail.
constexpr double G = 6.67428e-11;

// A small system with a dominant mass, bodies on both sides of it, a retrograde one,
// and a light body close to a planet so that one day's motion changes its force a lot.
struct TSeed {
    const char* Name;
    double Mass;
    double Volume;
    double Period;
    // Only X and VY are given because TBody is built on the x axis with Y and the x velocity at
    // zero.
    double X;
    double VY;
    std::int32_t Color;
};

// Tests rely on the order of these rows. Index 0 is the dominant mass, index 1 must move
// noticeably in a day, and the last row is the light body whose force forcesComeFromStartOfStep
// measures. Its planet covers about 29780 * 86400 = 2.57e9 m in a day, several times the 3.844e8 m
// between the two, so using moved positions by mistake changes the force clearly.
const TSeed SystemSeeds[] = {
    {"Star", 1.98892e30, 1.412e18, 0.0, 0.0, 0.0, 0x0000FFFF},
    {"Inner", 3.3011e23, 6.083e10, 87.969, 5.79e10, 47360.0, 0x00B469FF},
    {"Retrograde", 4.8675e24, 9.2843e11, 224.701, 1.082e11, -35020.0, 0x0000FF00},
    {"Giant", 1.89819e27, 1.43128e15, 4332.589, -7.785e11, -13060.0, 0x000080FF},
    {"Planet", 5.9724e24, 1.08321e12, 365.256, -1.496e11, -29780.0, 0x00FF0000},
    {"Moon", 7.342e22, 2.1968e10, 27.3, -1.496e11 - 3.844e8, -29780.0 - 1022.0, 0x00C0C0C0},
};

// Builds a new, independent set of bodies in seed order on every call. Body i therefore matches
// SystemSeeds[i], and two calls give two systems with the same starting state.
std::vector<std::unique_ptr<TBody>> MakeSystem()
{
    std::vector<std::unique_ptr<TBody>> bodies;
    for (const TSeed& s : SystemSeeds)
        bodies.push_back(std::make_unique<TBody>(s.Name, s.Mass, s.Volume, s.Period, s.X, s.VY, s.Color));
    return bodies;
}

// The pointers borrow from the owners, which must outlive them and must not be cleared while the
// list is in use. Order is kept, because forces are summed in list order and the rounding depends
// on it.
std::vector<TBody*> Pointers(const std::vector<std::unique_ptr<TBody>>& owners)
{
    std::vector<TBody*> pointers;
    for (const auto& owner : owners)
        pointers.push_back(owner.get());
    return pointers;
}

// Collects the records as values, so the result can serve as a start state that ReferenceStep then
// advances on its own.
std::vector<TOrbitInfo> Snapshots(const std::vector<std::unique_ptr<TBody>>& bodies)
{
    std::vector<TOrbitInfo> infos;
    for (const auto& body : bodies)
        infos.push_back(body->GetOrbitInfo());
    return infos;
}

// The step written out once more on plain records, straight from the force law:
// F = G m1 m2 / r^2 along the angle to the other body, pairs at one point contribute
// nothing, then v += t F/m and x += t v with the new v.
TVector ReferenceForce(const TOrbitInfo& self, const TOrbitInfo& other)
{
    // Other minus self makes the force point towards the other body. Swapping the operands would
    // turn attraction into repulsion.
    const double dx = other.PositionX - self.PositionX;
    const double dy = other.PositionY - self.PositionY;
    const double r = std::sqrt(dy * dy + dx * dx);
    // This also catches offsets whose squares underflow: 1e-200 squared is 0 in doubles. Without
    // the early return the division would give infinity, and multiplying that by the zero sine of
    // a coincident pair would give NaN.
    if (r == 0.0)
        return {};
    // The rounded root is squared again, and this is not the same as using the sum of squares. For
    // an offset of (1, 1) that sum is exactly 2, while sqrt(2) squared comes out slightly above 2.
    // The product also starts with self's mass, so the two directions of one pair can differ in
    // the last bit.
    const double f = ((G * self.Mass) * other.Mass) / (r * r);
    const double theta = std::atan2(dy, dx);
    // The direction goes through the angle instead of dx / r and dy / r. The two forms agree
    // mathematically but round differently, so the shorter one would break the bit comparison.
    return {std::cos(theta) * f, std::sin(theta) * f};
}

// Works in two passes: all forces are summed from the untouched positions before any body moves.
// Merging the loops would let later bodies feel the new positions of earlier ones.
void ReferenceStep(std::vector<TOrbitInfo>& bodies, std::uint32_t seconds)
{
    const double t = seconds;
    std::vector<TVector> forces(bodies.size());
    // Each pair is worked out once from either side. Reusing the negated force would save time but
    // not match bit for bit, since the order of the masses and the rounded sine and cosine differ
    // between the two directions.
    for (std::size_t i = 0; i < bodies.size(); ++i)
        for (std::size_t j = 0; j < bodies.size(); ++j) {
            if (i == j)
                continue;
            const TVector f = ReferenceForce(bodies[i], bodies[j]);
            forces[i].X += f.X;
            forces[i].Y += f.Y;
        }
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        TOrbitInfo& b = bodies[i];
        // Dividing by the mass comes first, then multiplying by the time, then adding the old
        // velocity. Another grouping, such as (t * F) / m, may round differently.
        b.VelocityX = t * (forces[i].X / b.Mass) + b.VelocityX;
        b.VelocityY = t * (forces[i].Y / b.Mass) + b.VelocityY;
        // VelocityX has just been overwritten, so the position advances with the new velocity.
        // Moving these lines above the velocity update would give a different integration method.
        b.PositionX = t * b.VelocityX + b.PositionX;
        b.PositionY = t * b.VelocityY + b.PositionY;
    }
}

struct TReport {
    std::string Title;
    std::string Text;
};

} // namespace

// Qt Test calls the private slots itself: a slot ending in _data fills the table, and the slot of
// the same name then runs once per row. Reports gathers whatever the library reports during the
// current run, so a test can demand exact messages or none.
class TPhysicsTest : public QObject {
    Q_OBJECT

    std::vector<TReport> Reports;

    // Keeps the order of arrival, which the collision tests depend on when they compare whole
    // lists.
    QStringList ReportTexts() const
    {
        QStringList texts;
        for (const TReport& r : Reports)
            texts << QString::fromStdString(r.Text);
        return texts;
    }
    // Returns true when there are no reports at all, so callers check the number or the texts of
    // the reports as well.
    bool AllTitled(const std::string& title) const
    {
        for (const TReport& r : Reports)
            if (r.Title != title)
                return false;
        return true;
    }

private slots:
    // Runs before every test function and again before every data row, so no row sees the reports
    // of an earlier one.
    void init()
    {
        Reports.clear();
        // The lambda captures this, so it must not stay installed longer than the test object
        // lives. The cleanup slot takes it out again after each row.
        SetErrorReporter([this](const std::string& title, const std::string& text) {
            Reports.push_back({title, text});
        });
    }
    void cleanup() { SetErrorReporter({}); }

    void constructorStoresArgumentsUnchanged_data();
    void constructorStoresArgumentsUnchanged();
    void snapshotOutlivesStepAndBody();

    void axisPairForces_data();
    void axisPairForces();
    void attractionGeometry_data();
    void attractionGeometry();
    void attractionFailures_data();
    void attractionFailures();
    void defaultReporterWritesToStderr();

    void totalAttractionSkipsOnlySelf_data();
    void totalAttractionSkipsOnlySelf();
    void totalAttractionOverOwners();

    void velocityThenPosition_data();
    void velocityThenPosition();
    void stepMovesWithNewVelocity();
    void forcesComeFromStartOfStep();
    void loneBodyCoasts_data();
    void loneBodyCoasts();
    void emptyListIsANoOp();
    void coincidentBodiesReportEveryStep();
    void multiBodyStepsMatchReference_data();
    void multiBodyStepsMatchReference();
};

// The column types must match those named in the QFETCH calls exactly, or Qt Test stops at the
// fetch.
void TPhysicsTest::constructorStoresArgumentsUnchanged_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<double>("mass");
    QTest::addColumn<double>("volume");
    QTest::addColumn<double>("period");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("vy");
    QTest::addColumn<int>("color");

    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("ordinary planet") << QByteArray("Earth") << 5.9724e24 << 1.08321e12 << 365.256
                                     << 149599993856.0 << 29780.0 << 0x00FF0000;
    QTest::newRow("negative velocity") << QByteArray("Venus") << 4.8675e24 << 9.2843e11 << 224.701
                                       << 1.0816e11 << -35020.0 << 0x0000FF00;
    QTest::newRow("negative position") << QByteArray("Far") << 1.0 << 2.0 << 3.0 << -4.5e12 << 0.1 << 1;
    // Negative zero equals positive zero under ==, so only a comparison of bits notices if the
    // sign is lost on the way.
    QTest::newRow("negative zero kept") << QByteArray("Zero") << -0.0 << -0.0 << -0.0 << -0.0 << -0.0 << 0;
    QTest::newRow("negative mass") << QByteArray("Odd") << -7.0 << -1.0 << -2.0 << 3.0 << 4.0 << -1;
    // NaN is unequal even to itself, so an ordinary comparison would reject a value that was
    // stored correctly.
    QTest::newRow("non-finite") << QByteArray("Wild") << inf << nan << -inf << nan << inf
                                << std::numeric_limits<std::int32_t>::min();
    // These values lie below the normal range of doubles and would become zero if subnormals were
    // flushed.
    QTest::newRow("subnormal") << QByteArray("Tiny") << 4.9e-324 << 1e-310 << 5e-324 << -1e-320
                               << 2e-315 << std::numeric_limits<std::int32_t>::max();
    QTest::newRow("empty name") << QByteArray() << 1.0 << 1.0 << 0.0 << 0.0 << 0.0 << 0;
    QTest::newRow("utf-8 name") << QByteArray("Pl\xC3\xBCto \xE2\x98\x85") << 1.303e22 << 6.97e9
                                << 90560.0 << 5.9e12 << 4670.0 << 0x00FFFFFF;
}

void TPhysicsTest::constructorStoresArgumentsUnchanged()
{
    QFETCH(QByteArray, name);
    QFETCH(double, mass);
    QFETCH(double, volume);
    QFETCH(double, period);
    QFETCH(double, x);
    QFETCH(double, vy);
    QFETCH(int, color);

    // The length is passed explicitly, so the name is copied by its byte count and not up to a
    // terminator. An empty QByteArray gives an empty string.
    const std::string text(name.constData(), std::size_t(name.size()));
    const TBody body(text, mass, volume, period, x, vy, color);
    // The perpendicular components start at positive zero.
    COMPARE_BITS(body.GetOrbitInfo(), (TOrbitInfo{text, mass, volume, period, x, 0.0, 0.0, vy, color}));
}

// Shows that a snapshot is a copy, not a view. The records taken before the step must still equal
// the seeds after it, and the names must still be readable once the bodies are destroyed.
void TPhysicsTest::snapshotOutlivesStepAndBody()
{
    auto bodies = MakeSystem();
    const std::vector<TOrbitInfo> before = Snapshots(bodies);

    AdvanceBodies(bodies, 86400);
    const std::vector<TOrbitInfo> after = Snapshots(bodies);
    // The step must really have moved something, or the comparison below shows nothing.
    QVERIFY(!Difference(after[1], before[1]).isEmpty());
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const TSeed& s = SystemSeeds[i];
        COMPARE_BITS(before[i], (TOrbitInfo{s.Name, s.Mass, s.Volume, s.Period, s.X, 0.0, 0.0, s.VY, s.Color}));
    }

    // Destroys every body. A record that merely pointed at its body's name would dangle from here
    // on.
    bodies.clear();
    for (std::size_t i = 0; i < after.size(); ++i)
        QCOMPARE(after[i].Name, std::string(SystemSeeds[i].Name));
    QVERIFY(Reports.empty());
}

void TPhysicsTest::axisPairForces_data()
{
    QTest::addColumn<double>("sunMass");
    QTest::addColumn<double>("planetMass");
    QTest::addColumn<double>("distance");
    // Rows where ((G*M)*m) and ((G*m)*M) differ show a swapped order of the factors.
    QTest::addColumn<bool>("orderShows");

    const double au = 149599993856.0;
    QTest::newRow("Earth at 1 AU") << 1.98892e30 << 5.9724e24 << au << true;
    QTest::newRow("Jupiter at 5.204 AU") << 1.98892e30 << 1.89819e27 << 5.204 * au << true;
    // False only means the row makes no claim about the factor order. The test does not require
    // the two products to be equal.
    QTest::newRow("Mercury at 0.387 AU") << 1.98892e30 << 3.3011e23 << 0.387 * au << false;
    QTest::newRow("unit masses at 1 m") << 1.0 << 1.0 << 1.0 << false;
}

void TPhysicsTest::axisPairForces()
{
    QFETCH(double, sunMass);
    QFETCH(double, planetMass);
    QFETCH(double, distance);
    QFETCH(bool, orderShows);

    const TBody sun("Sun", sunMass, 1.0, 0.0, 0.0, 0.0, 0);
    const TBody planet("Planet", planetMass, 1.0, 1.0, distance, 1000.0, 0);

    // Squaring the distance directly is exact enough here: with dy zero, the library's r is sqrt(d
    // * d), which gives back d itself for these magnitudes.
    const double onSun = ((G * sunMass) * planetMass) / (distance * distance);
    const double onPlanet = ((G * planetMass) * sunMass) / (distance * distance);
    if (orderShows)
        QVERIFY(onSun != onPlanet);

    // The angle is atan2(0, d) = 0, with cosine exactly 1 and sine exactly 0, so the whole force
    // lands on X.
    COMPARE_BITS(sun.Attraction(planet), (TVector{onSun, 0.0}));
    // The planet looks back along the angle pi, whose sine in doubles is not zero.
    const TVector back = planet.Attraction(sun);
    // The cosine of M_PI rounds to exactly -1, while its sine is about 1.2e-16. The pull back
    // therefore keeps a tiny positive Y part that an implementation using dy / r would not
    // produce.
    COMPARE_BITS(back, (TVector{-onPlanet, std::sin(M_PI) * onPlanet}));
    QVERIFY(back.Y != 0.0);
    QVERIFY(Reports.empty());
}

void TPhysicsTest::attractionGeometry_data()
{
    QTest::addColumn<double>("x0");
    QTest::addColumn<double>("y0");
    QTest::addColumn<double>("x1");
    QTest::addColumn<double>("y1");

    // Bodies are made on the x axis; each row moves them to (x, y) before measuring.
    QTest::newRow("other straight above") << 0.0 << 0.0 << 0.0 << 1.0e11;   // cos(pi/2) != 0
    QTest::newRow("other straight below") << 0.0 << 0.0 << 0.0 << -1.0e11;
    QTest::newRow("unit diagonal") << 0.0 << 0.0 << 1.0 << 1.0;              // sqrt(2)^2 != 2
    // Both differences are negative, -7.0e10 and -7.5e10. A plain atan of their quotient would
    // point into the opposite quadrant.
    QTest::newRow("third quadrant") << 3.0e10 << 2.0e10 << -4.0e10 << -5.5e10;
    // The offset is tiny beside coordinates of 7e12, where neighbouring doubles lie about a
    // millimetre apart.
    QTest::newRow("small offset far out") << 7.0e12 << -7.0e12 << 7.0e12 + 1.0e6 << -7.0e12 + 3.0e5;
}

void TPhysicsTest::attractionGeometry()
{
    QFETCH(double, x0);
    QFETCH(double, y0);
    QFETCH(double, x1);
    QFETCH(double, y1);

    // One second at velocity (0, y) from (x, 0) lands exactly on (x, y).
    TBody a("A", 3.0e24, 1.0, 1.0, x0, y0, 0);
    TBody b("B", 7.0e22, 1.0, 1.0, x1, y1, 0);
    a.UpdatePosition(1);
    b.UpdatePosition(1);
    // Checks the setup before the forces are measured. If the move were inexact, the row would
    // test a different geometry from the one it names.
    COMPARE_DOUBLE_BITS(a.GetOrbitInfo().PositionY, y0);
    COMPARE_DOUBLE_BITS(b.GetOrbitInfo().PositionY, y1);

    COMPARE_BITS(a.Attraction(b), ReferenceForce(a.GetOrbitInfo(), b.GetOrbitInfo()));
    COMPARE_BITS(b.Attraction(a), ReferenceForce(b.GetOrbitInfo(), a.GetOrbitInfo()));
    QVERIFY(Reports.empty());
}

void TPhysicsTest::attractionFailures_data()
{
    QTest::addColumn<bool>("sameObject");
    QTest::addColumn<double>("selfX");
    QTest::addColumn<double>("otherX");
    QTest::addColumn<QString>("message");

    // When sameObject is true, otherX goes unused, because the body is passed to its own
    // Attraction.
    QTest::newRow("self") << true << 1.5e11 << 0.0 << "Can't calculate attraction of Self to itself!";
    QTest::newRow("self at origin") << true << 0.0 << 0.0 << "Can't calculate attraction of Self to itself!";
    QTest::newRow("collision at origin") << false << 0.0 << 0.0 << "Collision between Self and Other!";
    QTest::newRow("collision far out") << false << -3.0e12 << -3.0e12 << "Collision between Self and Other!";
    // Only a distance of exactly zero is a collision, but a square that underflows makes one.
    QTest::newRow("separation squares to zero") << false << 0.0 << 1.0e-200
                                                << "Collision between Self and Other!";
    // 1e-100 squared is 1e-200, which a double still holds, so the force is huge but finite and
    // nothing is reported.
    QTest::newRow("tiny separation is no collision") << false << 0.0 << 1.0e-100 << QString();
}

void TPhysicsTest::attractionFailures()
{
    QFETCH(bool, sameObject);
    QFETCH(double, selfX);
    QFETCH(double, otherX);
    QFETCH(QString, message);

    const TBody self("Self", 2.0, 1.0, 1.0, selfX, 0.0, 0);
    const TBody other("Other", 3.0, 1.0, 1.0, otherX, 0.0, 0);
    // Starts non-zero so that the zero force expected after a failure must come from the call and
    // cannot be left over.
    TVector force{1.0, 1.0};
    QVERIFY_THROWS_NO_EXCEPTION(force = self.Attraction(sameObject ? self : other));

    // An empty message marks a legal pair. The other body stands to the right, so the force along
    // X must be positive.
    if (message.isEmpty()) {
        QVERIFY(Reports.empty());
        QVERIFY(force.X > 0.0);
        return;
    }
    // This comparison also guards the next line: it leaves the test when the list differs, so
    // front() is never called on an empty vector.
    QCOMPARE(ReportTexts(), QStringList{message});
    QCOMPARE(Reports.front().Title, std::string("Program error"));
    COMPARE_BITS(force, (TVector{0.0, 0.0}));
}

void TPhysicsTest::defaultReporterWritesToStderr()
{
    // An empty reporter puts the default back: it must not be called as an empty function.
    SetErrorReporter({});
    const TBody self("Self", 2.0, 1.0, 1.0, 0.0, 0.0, 0);

    std::ostringstream captured;
    // Redirects std::cerr into a local stream. The old buffer must be put back before captured
    // goes out of scope, or std::cerr would keep a pointer to a dead buffer.
    std::streambuf* const original = std::cerr.rdbuf(captured.rdbuf());
    TVector force{1.0, 1.0};
    bool threw = false;
    // Exceptions are caught by hand because a failing Qt check returns from the function at once,
    // which would skip restoring std::cerr. All checks wait until after the restore.
    try {
        force = self.Attraction(self);
    } catch (...) {
        threw = true;
    }
    std::cerr.rdbuf(original);

    QVERIFY(!threw);
    // The recorder from init was replaced above, so the message must appear in the stream and not
    // here.
    QVERIFY(Reports.empty());
    QCOMPARE(captured.str(), std::string("Program error: Can't calculate attraction of Self to itself!\n"));
    COMPARE_BITS(force, (TVector{0.0, 0.0}));
}

void TPhysicsTest::totalAttractionSkipsOnlySelf_data()
{
    // Indices into {self, star, giant, far, twin}; the twin is a separate object that
    // stands where self stands, so it is no self and collides.
    QTest::addColumn<QList<int>>("entries");
    QTest::addColumn<int>("collisions");

    QTest::newRow("empty list") << QList<int>{} << 0;
    QTest::newRow("only self") << QList<int>{0} << 0;
    QTest::newRow("self twice") << QList<int>{0, 0} << 0;
    QTest::newRow("others in order") << QList<int>{1, 2, 3} << 0;
    // Floating-point addition depends on order, so this row may differ from the previous one in
    // its last bits. Each is compared with a sum made in its own order.
    QTest::newRow("others reversed") << QList<int>{3, 2, 1} << 0;
    QTest::newRow("self between and around") << QList<int>{0, 1, 0, 2, 3, 0} << 0;
    QTest::newRow("other named twice") << QList<int>{1, 2, 1, 0} << 0;
    // The twin shares self's name, mass and position. Only skipping by address, not by equal
    // values, gives the one collision expected here.
    QTest::newRow("identical twin is not self") << QList<int>{4, 0, 2} << 1;
}

void TPhysicsTest::totalAttractionSkipsOnlySelf()
{
    QFETCH(QList<int>, entries);
    QFETCH(int, collisions);

    TBody self("Self", 5.9724e24, 1.0, 1.0, 1.496e11, 0.0, 0);
    TBody star("Star", 1.98892e30, 1.0, 1.0, 0.0, 0.0, 0);
    TBody giant("Giant", 1.89819e27, 1.0, 1.0, 7.785e11, 0.0, 0);
    TBody far("Far", 1.02413e26, 1.0, 1.0, -4.495e12, 0.0, 0);
    TBody twin("Self", 5.9724e24, 1.0, 1.0, 1.496e11, 0.0, 0);
    TBody* const all[] = {&self, &star, &giant, &far, &twin};

    std::vector<TBody*> list;
    for (int i : entries)
        list.push_back(all[i]);
    const TVector total = self.TotalAttraction(list);
    // Counted before the loop below, which calls Attraction itself and could otherwise add to the
    // reports.
    QCOMPARE(int(Reports.size()), collisions);
    QVERIFY(AllTitled("Program error"));

    // Summed from zero in list order; a failed pair adds nothing.
    TVector expected;
    for (int i : entries) {
        // Entry 0 is self and entry 4 the colliding twin. Leaving both out also avoids causing
        // further reports.
        if (i == 0 || i == 4)
            continue;
        // Takes the pair forces from the library on purpose, so this test judges only the skipping
        // and the summing.
        const TVector f = self.Attraction(*all[i]);
        expected.X += f.X;
        expected.Y += f.Y;
    }
    COMPARE_BITS(total, expected);
}

// The owner list and the plain pointer list must lead to the same bits for every body.
void TPhysicsTest::totalAttractionOverOwners()
{
    const auto owners = MakeSystem();
    const std::vector<TBody*> pointers = Pointers(owners);
    for (const auto& body : owners)
        COMPARE_BITS(body->TotalAttraction(owners), body->TotalAttraction(pointers));
    // Skipping by identity: the owner list always holds self, and no report may follow.
    QVERIFY(Reports.empty());
    // Guards against an empty success: two versions that both returned zero would agree as well.
    const TVector onStar = owners[0]->TotalAttraction(owners);
    QVERIFY(onStar.X != 0.0);
}

void TPhysicsTest::velocityThenPosition_data()
{
    QTest::addColumn<double>("mass");
    QTest::addColumn<double>("x0");
    QTest::addColumn<double>("vy0");
    QTest::addColumn<double>("fx");
    QTest::addColumn<double>("fy");
    QTest::addColumn<uint>("seconds");

    QTest::newRow("at rest, one second") << 3.0 << 0.0 << 0.0 << 1.0 << -2.0 << 1u;
    QTest::newRow("at rest, one day") << 5.9724e24 << 1.496e11 << 0.0 << -3.5e22 << 1.1e20 << 86400u;
    QTest::newRow("moving, one day") << 6.4171e23 << -2.279e11 << -24070.0 << 1.6e21 << -7.0e19 << 86400u;
    // 4294967295 is the largest 32-bit unsigned value. A double holds it exactly, but passing it
    // through a signed 32-bit integer would not preserve it.
    QTest::newRow("longest step") << 7.0 << 1.0 << 3.0 << 0.3 << 0.1 << 4294967295u;
    // With t = 0 even a force of 1e30 must leave velocity and position as they were.
    QTest::newRow("zero seconds") << 2.0 << 4.0 << 5.0 << 1.0e30 << 1.0e30 << 0u;
}

void TPhysicsTest::velocityThenPosition()
{
    QFETCH(double, mass);
    QFETCH(double, x0);
    QFETCH(double, vy0);
    QFETCH(double, fx);
    QFETCH(double, fy);
    QFETCH(uint, seconds);

    TBody body("B", mass, 1.0, 1.0, x0, vy0, 0);
    body.UpdateVelocity(TVector{fx, fy}, seconds);
    const double t = seconds;
    // The + 0.0 stands for the starting x velocity. It is not idle in general, since adding it
    // turns a product of -0.0 into 0.0.
    const double vx = t * (fx / mass) + 0.0;
    const double vy = t * (fy / mass) + vy0;
    // Checked between the two calls to show that UpdateVelocity leaves the position alone.
    COMPARE_BITS(body.GetOrbitInfo(), (TOrbitInfo{"B", mass, 1.0, 1.0, x0, 0.0, vx, vy, 0}));

    // The full new velocity moves the body: t*(t*f/m), not half of it.
    body.UpdatePosition(seconds);
    COMPARE_BITS(body.GetOrbitInfo(),
                 (TOrbitInfo{"B", mass, 1.0, 1.0, t * vx + x0, t * vy + 0.0, vx, vy, 0}));
}

void TPhysicsTest::stepMovesWithNewVelocity()
{
    // A light body at rest beside a heavy one: after one step it has moved already.
    const double heavy = 1.98892e30, light = 5.9724e24, d = 149599993856.0;
    const std::uint32_t seconds = 86400;
    auto h = std::make_unique<TBody>("Heavy", heavy, 1.0, 1.0, 0.0, 0.0, 0);
    auto l = std::make_unique<TBody>("Light", light, 1.0, 1.0, d, 0.0, 0);
    std::vector<TBody*> list{h.get(), l.get()};
    AdvanceBodies(list, seconds);

    const double t = seconds;
    // The light body is self here, so its mass comes first in the product.
    const double f = ((G * light) * heavy) / (d * d);
    const double fx = std::cos(M_PI) * f, fy = std::sin(M_PI) * f;
    const double vx = t * (fx / light) + 0.0, vy = t * (fy / light) + 0.0;
    const TOrbitInfo info = l->GetOrbitInfo();
    COMPARE_BITS(info, (TOrbitInfo{"Light", light, 1.0, 1.0, t * vx + d, t * vy + 0.0, vx, vy, 0}));
    // The pull is about 0.0059 m/s^2, giving about 512 m/s after a day and a shift of about 4.4e7
    // m. Moving with the old velocity of zero would leave the body exactly at d.
    QVERIFY(info.PositionX < d);
    QVERIFY(Reports.empty());
}

// Uses two equal systems: one is advanced as a whole, while the other stays at the start to supply
// the force and state the last body should have used. The last body is the telling one, since an
// update in place would have moved all the others before reaching it.
void TPhysicsTest::forcesComeFromStartOfStep()
{
    const std::uint32_t seconds = 86400;
    const double t = seconds;
    auto moved = MakeSystem();
    auto fresh = MakeSystem();
    const std::vector<TBody*> freshList = Pointers(fresh);
    TBody& lastFresh = *fresh.back();
    const TVector startForce = lastFresh.TotalAttraction(freshList);

    AdvanceBodies(moved, seconds);

    TOrbitInfo expected = lastFresh.GetOrbitInfo();
    expected.VelocityX = t * (startForce.X / expected.Mass) + expected.VelocityX;
    expected.VelocityY = t * (startForce.Y / expected.Mass) + expected.VelocityY;
    expected.PositionX = t * expected.VelocityX + expected.PositionX;
    expected.PositionY = t * expected.VelocityY + expected.PositionY;
    COMPARE_BITS(moved.back()->GetOrbitInfo(), expected);

    // The fixture must be one where the others' motion changes that force at all.
    for (std::size_t i = 0; i + 1 < fresh.size(); ++i) {
        fresh[i]->UpdateVelocity(fresh[i]->TotalAttraction(freshList), seconds);
        fresh[i]->UpdatePosition(seconds);
    }
    QVERIFY(!Difference(lastFresh.TotalAttraction(freshList), startForce).isEmpty());
    QVERIFY(Reports.empty());
}

void TPhysicsTest::loneBodyCoasts_data()
{
    QTest::addColumn<double>("x0");
    QTest::addColumn<double>("vy");
    QTest::addColumn<uint>("seconds");

    QTest::newRow("one day") << 149599993856.0 << 29780.0 << 86400u;
    QTest::newRow("retrograde, one second") << -1.0e11 << -35020.0 << 1u;
    QTest::newRow("at rest") << 5.0 << 0.0 << 86400u;
    QTest::newRow("longest step") << 0.0 << 0.1 << 4294967295u;
}

void TPhysicsTest::loneBodyCoasts()
{
    QFETCH(double, x0);
    QFETCH(double, vy);
    QFETCH(uint, seconds);

    std::vector<std::unique_ptr<TBody>> owners;
    owners.push_back(std::make_unique<TBody>("Alone", 6.0e24, 1.0, 1.0, x0, vy, 7));
    std::vector<TBody*> pointers{owners.front().get()};

    const double t = seconds;
    double y = 0.0;
    // Alternates between the owner list and the pointer list, which refer to the same body, so
    // both forms must continue from the same state.
    for (int step = 0; step < 3; ++step) {
        if (step % 2 == 0)
            AdvanceBodies(owners, seconds);
        else
            AdvanceBodies(pointers, seconds);
        // Accumulated step by step, because 3 * t * vy could round differently from three separate
        // additions. With no force, x and both velocity components must stay as they began.
        y = t * vy + y;
        COMPARE_BITS(owners.front()->GetOrbitInfo(), (TOrbitInfo{"Alone", 6.0e24, 1.0, 1.0, x0, y, 0.0, vy, 7}));
    }
    QVERIFY(Reports.empty());
}

void TPhysicsTest::emptyListIsANoOp()
{
    std::vector<TBody*> pointers;
    std::vector<std::unique_ptr<TBody>> owners;
    AdvanceBodies(pointers, 86400);
    AdvanceBodies(owners, 86400);
    QVERIFY(pointers.empty());
    QVERIFY(owners.empty());
    QVERIFY(Reports.empty());
}

void TPhysicsTest::coincidentBodiesReportEveryStep()
{
    // A and B are alike and stand together, so the same pull keeps them together.
    std::vector<std::unique_ptr<TBody>> bodies;
    bodies.push_back(std::make_unique<TBody>("A", 5.9724e24, 1.0, 1.0, 1.496e11, 29780.0, 1));
    bodies.push_back(std::make_unique<TBody>("B", 5.9724e24, 1.0, 1.0, 1.496e11, 29780.0, 2));
    bodies.push_back(std::make_unique<TBody>("C", 1.98892e30, 1.0, 1.0, 0.0, 0.0, 3));
    std::vector<TOrbitInfo> expected = Snapshots(bodies);
    // Copied now because ReferenceStep overwrites expected in place.
    const TOrbitInfo cStart = expected[2];

    for (int step = 0; step < 3; ++step) {
        // Cleared per step so that each step must produce its own two reports. Otherwise reports
        // from the first step would pile up and the exact list below would not match.
        Reports.clear();
        AdvanceBodies(bodies, 86400);
        ReferenceStep(expected, 86400);

        // Each body is self once, in list order, so one coincident pair is reported from both
        // sides, A first.
        QCOMPARE(ReportTexts(),
                 (QStringList{"Collision between A and B!", "Collision between B and A!"}));
        QVERIFY(AllTitled("Program error"));
        for (std::size_t i = 0; i < bodies.size(); ++i)
            COMPARE_BITS(bodies[i]->GetOrbitInfo(), expected[i]);
    }
    // Confirms that a collision does not stop the step: C still feels A and B and has to move.
    QVERIFY(!Difference(bodies[2]->GetOrbitInfo(), cStart).isEmpty());
}

void TPhysicsTest::multiBodyStepsMatchReference_data()
{
    QTest::addColumn<bool>("owners");
    QTest::addColumn<uint>("seconds");

    QTest::newRow("pointer list, one day") << false << 86400u;
    QTest::newRow("owner list, one day") << true << 86400u;
    QTest::newRow("pointer list, one hour") << false << 3600u;
    QTest::newRow("owner list, ten days") << true << 864000u;
}

// The reference starts from the same state and is never corrected from the library, so a
// difference of one bit in any step shows at once, along with the step in which it arose.
void TPhysicsTest::multiBodyStepsMatchReference()
{
    QFETCH(bool, owners);
    QFETCH(uint, seconds);

    auto bodies = MakeSystem();
    // Stays valid through all the steps because the vector of owners is neither emptied nor
    // refilled.
    const std::vector<TBody*> pointers = Pointers(bodies);
    std::vector<TOrbitInfo> expected = Snapshots(bodies);

    for (int step = 1; step <= 40; ++step) {
        if (owners)
            AdvanceBodies(bodies, seconds);
        else
            AdvanceBodies(pointers, seconds);
        ReferenceStep(expected, seconds);
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const QString difference = Difference(bodies[i]->GetOrbitInfo(), expected[i]);
            QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(difference)));
        }
    }
    // Matching infinities or NaNs could pass a comparison of bits, so the end positions must also
    // be finite.
    for (const TOrbitInfo& b : expected)
        QVERIFY(std::isfinite(b.PositionX) && std::isfinite(b.PositionY));
    QVERIFY(Reports.empty());
}

// Supplies main and runs the test class. The moc output is included below because a class with
// Q_OBJECT declared in a source file needs its generated code in the same translation unit.
QTEST_MAIN(TPhysicsTest)
#include "test_physics.moc"
