// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Newtonian point masses in one plane, advanced by a semi-implicit Euler step.
// Units are SI throughout; volume (km^3) and period (days) are carried for display.

struct TVector {
    double X = 0.0;
    double Y = 0.0;
};

// A flat copy of one body at one moment: all that the display ever sees of a body.
struct TOrbitInfo {
    std::string Name;
    double Mass = 0.0;
    double Volume = 0.0;
    double Period = 0.0;
    double PositionX = 0.0;
    double PositionY = 0.0;
    double VelocityX = 0.0;
    double VelocityY = 0.0;
    std::int32_t Color = 0;
};

// Receives the error boxes of the force computation ("Program error", text).
// The user interface installs one that shows a modal box; the default writes to stderr.
using TErrorReporter = std::function<void(const std::string& title, const std::string& text)>;
void SetErrorReporter(TErrorReporter reporter);

extern const double GravitationalConstant;

class TBody {
public:
    TBody(std::string name, double mass, double volume, double period,
          double xPosition, double yVelocity, std::int32_t color);
    virtual ~TBody() = default;

    TOrbitInfo GetOrbitInfo() const;

    // The force that other exerts on this body. Failures are reported, never thrown.
    TVector Attraction(const TBody& other) const;
    // Sum of Attraction over every entry that is not this very object.
    template <class BodyList>
    TVector TotalAttraction(const BodyList& bodies) const;
    void UpdateVelocity(const TVector& force, std::uint32_t seconds);
    void UpdatePosition(std::uint32_t seconds);

private:
    std::string Name;
    double Mass;
    double Volume;
    double Period;
    TVector Position;
    TVector Velocity;
    std::int32_t Color;
};

namespace physics_detail {
inline TBody& AsBody(TBody* body) { return *body; }
inline TBody& AsBody(const std::unique_ptr<TBody>& body) { return *body; }
}

// Works on lists of plain pointers (which may name one object twice) and of owners.
template <class BodyList>
TVector TBody::TotalAttraction(const BodyList& bodies) const
{
    TVector sum;
    for (const auto& entry : bodies) {
        const TBody& other = physics_detail::AsBody(entry);
        if (&other == this)
            continue;
        const TVector v = Attraction(other);
        sum.X += v.X;
        sum.Y += v.Y;
    }
    return sum;
}

// One step of the whole system: every force from the start-of-step positions first,
// then, body by body, the velocity and from the new velocity the position
// (semi-implicit Euler).
template <class BodyList>
void AdvanceBodies(const BodyList& bodies, std::uint32_t seconds)
{
    const std::size_t n = bodies.size();
    std::vector<TVector> Forces(n);
    for (std::size_t i = 0; i < n; ++i)
        Forces[i] = physics_detail::AsBody(bodies[i]).TotalAttraction(bodies);
    for (std::size_t i = 0; i < n; ++i) {
        TBody& body = physics_detail::AsBody(bodies[i]);
        body.UpdateVelocity(Forces[i], seconds);
        body.UpdatePosition(seconds);
    }
}
