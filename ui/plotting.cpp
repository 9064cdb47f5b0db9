// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#include "ui/plotting.h"

#include "simulation/catalogue.h"
#include "simulation/rules.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/number_text.h"
#include "ui/orbit_view.h"

#include <cmath>

namespace {

constexpr int CentreX = 773;
constexpr int CentreY = 400;
constexpr int MarkerOffset = 5;
constexpr int SmallSunOffset = 2;
// Far enough that nothing there is visible, near enough that Qt's geometry can't overflow.
constexpr double PixelLimit = 1 << 30;

std::optional<int> PixelCoordinate(double value, double scale, int centre)
{
    const double pixel = std::nearbyint(value * scale);
    if (!(std::fabs(pixel) <= PixelLimit))
        return std::nullopt;
    return static_cast<int>(pixel) + centre;
}

// Puts a marker or picture with its corner offset up and left of the pixel; a body that
// has no pixel can't be shown, so its marker is hidden.
void Place(QWidget* control, const std::optional<QPoint>& pixel, int offsetX, int offsetY)
{
    fDraw->Place(control, pixel ? std::optional<QPoint>(*pixel - QPoint(offsetX, offsetY))
                                : std::nullopt);
}

} // namespace

std::optional<QPoint> PixelPosition(double x, double y, double scaleX, double scaleY)
{
    const auto column = PixelCoordinate(x, scaleX, CentreX);
    const auto row = PixelCoordinate(y, scaleY, CentreY);
    if (!column || !row)
        return std::nullopt;
    return QPoint(*column, *row);
}

void DrawOrbits(const std::vector<TOrbitInfo>& orbitInfos, std::uint32_t stepCount,
                std::uint32_t timeStep, const QString& timeUnit, double scaleX, double scaleY,
                std::int32_t sunSize, const std::vector<std::uint32_t>& planetNumbers)
{
    // The step box and the markers show what was drawn at the frame. Assigned member by
    // member, so that the lists keep their room from one step to the next.
    TfDraw::TDrawn& drawn = fDraw->Drawn;
    drawn.OrbitInfos = orbitInfos;
    drawn.StepCount = stepCount;
    drawn.TimeUnit = timeUnit;
    drawn.ScaleX = scaleX;
    drawn.ScaleY = scaleY;
    drawn.SunSize = sunSize;
    drawn.PlanetNumbers = planetNumbers;
    fOrbits->RequestFrame();

    const bool showOrbits = fOrbits->mSettingsOrbits->isChecked();
    const bool showMovement = fOrbits->mSettingsPlanets->isChecked();

    const double elapsed = ElapsedDays(stepCount, timeStep);
    const double outerPeriod = orbitInfos.back().Period;

    for (const TOrbitInfo& s : orbitInfos) {
        if (s.Name == "Sun")
            continue;
        const auto pixel = PixelPosition(s.PositionX, s.PositionY, scaleX, scaleY);
        if (pixel && TraceDrawn(s, outerPeriod, elapsed, showOrbits, showMovement))
            fDraw->imOrbits->SetPixel(pixel->x(), pixel->y(), s.Color);

        if (RevolutionDue(s.Period, elapsed, timeStep) &&
            !fOrbits->mSettingsRevolutionOff->isChecked()) {
            // Titled like the program's windows: an untitled box would show the
            // executable's file name.
            ShowMessage(QStringLiteral("2D Trelmaris Simulation"),
                        QStringLiteral("Sun revolution accomplished for ") +
                            QString::fromStdString(s.Name) + QStringLiteral(" after ") +
                            GeneralText(s.Period) + QStringLiteral(" days"),
                        TMessageKind::None);
        }
    }
}

void PlaceBodies(const std::vector<TOrbitInfo>& orbitInfos, double scaleX, double scaleY,
                 std::int32_t sunSize, const std::vector<std::uint32_t>& planetNumbers)
{
    const bool showMovement = fOrbits->mSettingsPlanets->isChecked();
    const bool showImages = fOrbits->mSettingsImages->isChecked();
    for (std::size_t i = 0; i < orbitInfos.size(); ++i) {
        const TOrbitInfo& s = orbitInfos[i];
        const auto pixel = PixelPosition(s.PositionX, s.PositionY, scaleX, scaleY);
        if (s.Name == "Sun") {
            const auto sun = showMovement ? pixel : std::optional<QPoint>(QPoint(CentreX, CentreY));
            if (sunSize == 10)
                Place(fDraw->shSun10, sun, MarkerOffset, MarkerOffset);
            else
                Place(fDraw->shSun5, sun, SmallSunOffset, SmallSunOffset);
        } else if (showMovement) {
            const std::uint32_t n = planetNumbers[i];
            if (showImages)
                Place(fDraw->imPlanets[n], pixel, ImageHalfWidths[n], ImageHalfHeights[n]);
            else
                Place(fDraw->shPlanets[n], pixel, MarkerOffset, MarkerOffset);
        }
    }
}
