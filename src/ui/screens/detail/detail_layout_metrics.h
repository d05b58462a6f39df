#pragma once

// Sizing rules every detail layout shares (and the loading skeleton, which
// must size itself like the page it stands in for), and the set of detail
// sections the user hid for the current form factor. Pure: the device facts
// come in as DetailScreenFacts; facts() reads them for this run.

#include "preference/preference_enum_types.h"

#include <QSet>
#include <QSizeF>
#include <QString>

#include <optional>

namespace tarvo {

class UserPreferences;

struct DetailScreenFacts {
    bool tv = false;
    bool phone = false; // the phone form factor
    QSizeF screen;      // logical pixels

    // The layout of this run and the given screen size.
    static DetailScreenFacts current(QSizeF screen);
};

struct NouveauRailMetrics {
    double gap = 0;
    double baseWidth = 0;
    double minWidth = 0;
    double maxWidth = 0;
    double peekFraction = 0;
    int minCount = 1;

    // Whole items plus a sliver of the next, never fewer than minCount.
    double itemWidth(double available) const;
    // Base, minimum and maximum widths times the factor (unchanged at 1).
    NouveauRailMetrics scaled(double factor) const;
    bool operator==(const NouveauRailMetrics &) const = default;
};

// False on TV, true with the phone form factor, else narrower than 600.
bool detailIsCompact(const DetailScreenFacts &facts);
bool useDesktopDetailLayout(const DetailScreenFacts &facts);
// The desktop interface scale's factor; 1 without preferences.
double detailDesktopScale(const UserPreferences *preferences);
QSizeF classicDetailPosterSize(const DetailScreenFacts &facts, const UserPreferences *preferences);
double detailPortraitBackdropGap(QSizeF size, double extra);
bool detailUsesLandscapeLayout(const DetailScreenFacts &facts);
// A playlist is never shown in the spotlight or minimalist styles.
bool detailFallsBackToModern(const std::optional<QString> &type);
double nouveauHeroScale(QSizeF size);
double nouveauHeroMinHeight(QSizeF size);
double nouveauHorizontalInset(const DetailScreenFacts &facts);
double nouveauHeroTop(const DetailScreenFacts &facts, bool navbarAtTop, double topToolbarBaseHeight);
double minimalistEpisodeCardWidth(bool landscape, double available, std::optional<double> maxStillHeight,
                                  double desktopScale);

// The detail sections hidden for the current form factor.
class DetailSectionVisibility {
public:
    DetailSectionVisibility() = default;
    explicit DetailSectionVisibility(QSet<QString> hiddenIds) : m_hidden(std::move(hiddenIds)) {}
    static DetailSectionVisibility of(const UserPreferences &preferences);

    bool shows(pref::DetailSection section) const;
    const QSet<QString> &hiddenIds() const { return m_hidden; }
    bool operator==(const DetailSectionVisibility &other) const { return m_hidden == other.m_hidden; }

private:
    QSet<QString> m_hidden;
};

size_t qHash(const DetailSectionVisibility &visibility, size_t seed = 0);

} // namespace tarvo
