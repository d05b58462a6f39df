// Static readers of the active theme's tokens, shapes and the fixed overlay palette.
#pragma once

#include "design/theme_spec.h"

#include <QColor>
#include <QStringList>

#include <functional>
#include <optional>

namespace tarvo {

class AppColorScheme
{
public:
    static QColor background();
    static QColor onBackground();
    static QColor surface();
    static QColor onSurface();
    static QColor surfaceVariant();
    static QColor scrim();
    static QColor accent();
    static QColor onAccent();
    static QColor buttonNormal();
    static QColor buttonFocused();
    static QColor onButtonNormal();
    static QColor onButtonFocused();
    static QColor inputBackground();
    static QColor rangeTrack();
    static QColor rangeProgress();
    static QColor rangeThumb();
    static QColor onBadge();
    static QColor badgeUnplayed();
    static QColor badgeWatched();
    static QColor recordingActive();
    static QColor statusAvailable();
    static QColor statusRequested();
    static QColor statusPending();
    static QColor statusDownloading();
    static QColor statusError();
    static QColor mediaTypeBadgeMovie();
    static QColor mediaTypeBadgeShow();
    static bool isGlass();
    static bool isPixel();
    static bool isNeonPulse();
    static QList<QColor> navColorCycle();
    // Cycle entry at slot modulo the cycle length (non-negative remainder); none without a cycle.
    static std::optional<QColor> navColorForSlot(int slot);
};

struct AppShapes
{
    static constexpr double smallRadius = 8;
    static constexpr double mediumRadius = 12;
    static constexpr double largeRadius = 16;
    static constexpr double extraLargeRadius = 28;
    static constexpr double squircleRadius = 8;
};

class AppRadius
{
public:
    // Uniform radii, or square corners while the active theme is a pixel theme.
    static CornerRadii circular(double radius);
    static double value(double radius);
};

// The colour with its alpha multiplied by factor; colour channels unchanged.
QColor scaleAlpha(const QColor &color, double factor);
// The colour with its alpha replaced by opacity.
QColor withOpacity(const QColor &color, double opacity);
double relativeLuminance(const QColor &color);
// (lighter + 0.05) / (darker + 0.05)
double contrastRatio(const QColor &a, const QColor &b);
// Black on a light fill, else the active theme's onSurface.
QColor readableOnFocusFill(const QColor &fill);

class OverlayColorPalette
{
public:
    static const QStringList &keys();
    static QString normalizeKey(const QString &key);
    static QColor resolveColor(const QString &key);
    // Catalogue getter name of the key ("darkBlue"), or empty for the two fixed-text keys.
    static QString catalogueGetterFor(const QString &key);
    // Display label: the catalogue text through lookup, or the fixed text.
    static QString labelFor(const QString &key, const std::function<QString(const QString &getter)> &lookup);
};

} // namespace tarvo
