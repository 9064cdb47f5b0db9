// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

#include "physics/body.h"

#include <array>
#include <cstdint>
#include <memory>

// The built-in planet data. Every table is indexed by the catalogue planet number
// 1..9 (Mercury .. Pluto); entry 0 is unused.
template <class T>
using TPlanetTable = std::array<T, 10>;

extern const TPlanetTable<const char*> PlanetNames;
extern const TPlanetTable<double> PlanetMasses;        // kg
extern const TPlanetTable<double> PlanetVolumes;       // km^3
extern const TPlanetTable<double> PlanetPeriods;       // days
extern const TPlanetTable<double> PlanetDistances;     // AU
extern const TPlanetTable<double> PlanetVelocities;    // km/s along y
extern const TPlanetTable<std::int32_t> PlanetColors;  // $00BBGGRR
extern const TPlanetTable<std::int32_t> ImageHalfWidths;
extern const TPlanetTable<std::int32_t> ImageHalfHeights;
extern const TPlanetTable<std::int32_t> PixelsPerAUEqual;
extern const TPlanetTable<std::int32_t> PixelsPerAUUnequal;

constexpr unsigned PlanetTotal = 9;

// Catalogue planet numbers, for the rules that name a planet.
namespace Planet {
constexpr unsigned Mercury = 1;
constexpr unsigned Venus = 2;
constexpr unsigned Earth = 3;
constexpr unsigned Mars = 4;
constexpr unsigned Jupiter = 5;
constexpr unsigned Saturn = 6;
constexpr unsigned Uranus = 7;
constexpr unsigned Neptune = 8;
constexpr unsigned Pluto = 9;
} // namespace Planet

// The single-precision value nearest to 1.496e11, widened: all positions and scales use it.
constexpr double AstronomicalUnit = 149599993856.0;
constexpr double KilometresPerSecond = 1000.0;
constexpr std::uint32_t SecondsPerDay = std::uint32_t{24} * 3600;

std::unique_ptr<TBody> MakeSunBody();
std::unique_ptr<TBody> MakePlanetBody(unsigned n);
