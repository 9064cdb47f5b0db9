// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "simulation/catalogue.h"

const TPlanetTable<const char*> PlanetNames = {
    "", "Mercury", "Venus", "Earth", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune", "Pluto"};
const TPlanetTable<double> PlanetMasses = {
    0, 3.3011e23, 4.8675e24, 5.9724e24, 6.4171e23, 1.89819e27, 5.6834e26, 8.6813e25, 1.02413e26, 1.303e22};
const TPlanetTable<double> PlanetVolumes = {
    0, 6.083e10, 9.2843e11, 1.08321e12, 1.6318e11, 1.43128e15, 8.2713e14, 6.833e13, 6.254e13, 6.97e9};
const TPlanetTable<double> PlanetPeriods = {
    0, 87.969, 224.701, 365.256, 686.98, 4332.589, 10759.22, 30685.4, 60189.0, 90560.0};
const TPlanetTable<double> PlanetDistances = {
    0, 0.387, 0.723, 1.0, 1.524, 5.204, 9.582, 19.201, 30.047, 39.482};
const TPlanetTable<double> PlanetVelocities = {
    0, 47.36, -35.02, 29.78, 24.07, 13.06, 9.68, -6.8, 5.43, 4.67};
const TPlanetTable<std::int32_t> PlanetColors = {
    0, 0x00B469FF, 0x0000FF00, 0x00FF0000, 0x000000FF, 0x000080FF,
    0x00FF00FF, 0x00FFFF00, 0x00FF8080, 0x00FFFFFF};
const TPlanetTable<std::int32_t> ImageHalfWidths = {0, 6, 9, 10, 7, 25, 30, 15, 15, 4};
const TPlanetTable<std::int32_t> ImageHalfHeights = {0, 6, 9, 10, 7, 25, 21, 15, 15, 4};
const TPlanetTable<std::int32_t> PixelsPerAUEqual = {0, 360, 360, 360, 220, 75, 36, 20, 18, 18};
const TPlanetTable<std::int32_t> PixelsPerAUUnequal = {0, 400, 400, 400, 400, 120, 75, 36, 20, 18};

namespace {
constexpr double SunMass = 1.98892e30;
constexpr double SunVolume = 1.412e18;
constexpr std::int32_t SunColor = 0x0000FFFF;
}

std::unique_ptr<TBody> MakeSunBody()
{
    return std::make_unique<TBody>("Sun", SunMass, SunVolume, 0.0, 0.0, 0.0, SunColor);
}

std::unique_ptr<TBody> MakePlanetBody(unsigned n)
{
    return std::make_unique<TBody>(PlanetNames[n], PlanetMasses[n], PlanetVolumes[n],
                                   PlanetPeriods[n], PlanetDistances[n] * AstronomicalUnit,
                                   PlanetVelocities[n] * KilometresPerSecond, PlanetColors[n]);
}
