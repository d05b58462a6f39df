// Readers of a theme's tokens, shapes and the fixed overlay palette.
#pragma once

#include "design/theme_spec.h"

#include <QColor>
#include <QStringList>

#include <functional>
#include <optional>

namespace tarvo {

// The colours and looks of one theme (a ThemeSpec), as the widgets read
// them. Built from the theme the registry holds at the time of reading.
class AppColorScheme
{
public:
    explicit AppColorScheme(ThemeSpecPtr spec);

    const ThemeSpec &spec() const { return *m_spec; }
    QColor background() const;
    QColor onBackground() const;
    QColor surface() const;
    QColor onSurface() const;
    QColor surfaceVariant() const;
    QColor scrim() const;
    QColor accent() const;
    QColor onAccent() const;
    QColor buttonNormal() const;
    QColor buttonFocused() const;
    QColor onButtonNormal() const;
    QColor onButtonFocused() const;
    QColor inputBackground() const;
    QColor rangeTrack() const;
    QColor rangeProgress() const;
    QColor rangeThumb() const;
    QColor onBadge() const;
    QColor badgeUnplayed() const;
    QColor badgeWatched() const;
    QColor recordingActive() const;
    QColor statusAvailable() const;
    QColor statusRequested() const;
    QColor statusPending() const;
    QColor statusDownloading() const;
    QColor statusError() const;
    QColor mediaTypeBadgeMovie() const;
    QColor mediaTypeBadgeShow() const;
    bool isGlass() const;
    bool isPixel() const;
    bool isNeonPulse() const;
    QList<QColor> navColorCycle() const;
    // Cycle entry at slot modulo the cycle length (non-negative remainder); none without a cycle.
    std::optional<QColor> navColorForSlot(int slot) const;
    // Uniform radii, or square corners under a pixel theme.
    CornerRadii circularRadius(double radius) const;
    double radius(double radius) const;
    // Black on a light fill, else the theme's onSurface.
    QColor readableOnFocusFill(const QColor &fill) const;

private:
    ThemeSpecPtr m_spec;
};

struct AppShapes
{
    static constexpr double smallRadius = 8;
    static constexpr double mediumRadius = 12;
    static constexpr double largeRadius = 16;
    static constexpr double extraLargeRadius = 28;
    static constexpr double squircleRadius = 8;
};

// The colour with its alpha multiplied by factor; colour channels unchanged.
QColor scaleAlpha(const QColor &color, double factor);
// The colour with its alpha replaced by opacity.
QColor withOpacity(const QColor &color, double opacity);
double relativeLuminance(const QColor &color);
// (lighter + 0.05) / (darker + 0.05)
double contrastRatio(const QColor &a, const QColor &b);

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
