// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "physics/body.h"

#include <cmath>
#include <iostream>
#include <stdexcept>
#include <utility>

const double GravitationalConstant = 6.67428e-11;

namespace {

void ReportToStderr(const std::string& title, const std::string& text)
{
    std::cerr << title << ": " << text << '\n';
}

TErrorReporter& Reporter()
{
    static TErrorReporter reporter = ReportToStderr;
    return reporter;
}

} // namespace

void SetErrorReporter(TErrorReporter reporter)
{
    Reporter() = reporter ? std::move(reporter) : TErrorReporter(ReportToStderr);
}

TBody::TBody(std::string name, double mass, double volume, double period,
             double xPosition, double yVelocity, std::int32_t color)
    : Name(std::move(name)), Mass(mass), Volume(volume), Period(period),
      Position{xPosition, 0.0}, Velocity{0.0, yVelocity}, Color(color)
{
}

TOrbitInfo TBody::GetOrbitInfo() const
{
    return TOrbitInfo{Name, Mass, Volume, Period,
                      Position.X, Position.Y, Velocity.X, Velocity.Y, Color};
}

TVector TBody::Attraction(const TBody& other) const
{
    try {
        if (&other == this)
            throw std::logic_error("Can't calculate attraction of " + Name + " to itself");
        const double dx = other.Position.X - Position.X;
        const double dy = other.Position.Y - Position.Y;
        const double r = std::sqrt(dy * dy + dx * dx);
        if (r == 0.0)
            throw std::runtime_error("Collision between " + Name + " and " + other.Name);
        // The square of the rooted distance, and the direction from the angle:
        // the results are defined by exactly these operations.
        const double force = ((GravitationalConstant * Mass) * other.Mass) / (r * r);
        const double angle = std::atan2(dy, dx);
        return TVector{std::cos(angle) * force, std::sin(angle) * force};
    } catch (const std::exception& error) {
        Reporter()("Program error", std::string(error.what()) + "!");
    }
    // A failed pair contributes nothing to the total.
    return TVector{};
}

void TBody::UpdateVelocity(const TVector& force, std::uint32_t seconds)
{
    const double t = static_cast<double>(seconds);
    Velocity.X = t * (force.X / Mass) + Velocity.X;
    Velocity.Y = t * (force.Y / Mass) + Velocity.Y;
}

void TBody::UpdatePosition(std::uint32_t seconds)
{
    const double t = static_cast<double>(seconds);
    Position.X = t * Velocity.X + Position.X;
    Position.Y = t * Velocity.Y + Position.Y;
}
