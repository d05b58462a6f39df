#pragma once

// Sizing rules every detail layout shares (and the loading skeleton, which
// must size itself like the page it stands in for), and the set of detail
// sections the user hid for the current form factor. Pure: the device facts
// come in as DetailScreenFacts; facts() reads them for this run.

#include "preference/preference_enum_types.h"

#include <QObject>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>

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

// Which layout the page's content is made with (`DetailLayoutKind.Modern`
// in QML).
namespace DetailLayoutKinds {
Q_NAMESPACE
QML_NAMED_ELEMENT(DetailLayoutKind)
enum class Kind { Classic, Modern, Minimalist, Spotlight, Nouveau };
Q_ENUM_NS(Kind)
} // namespace DetailLayoutKinds
using DetailLayoutKind = DetailLayoutKinds::Kind;

// The layout of an item of `type` in a detail style (kids mode has already
// made it minimalist): a playlist under spotlight or minimalist falls back
// to modern, the minimalist layout hands every type but films, series,
// seasons, episodes, videos and music videos to spotlight, and the nouveau
// layout those others to classic.
DetailLayoutKind detailLayoutFor(pref::DetailScreenStyle style, const std::optional<QString> &type);
// The six types the minimalist layout shows itself.
bool minimalistServesType(const std::optional<QString> &type);

// The minimalist page's frame in landscape: the window's height and the
// bottom inset give whether it is compact, the insets around the content,
// the gap above the episode rail and the height the rail may take.
struct MinimalistLandscapeFrame {
    bool compact = false;
    double railGap = 34;
    double left = 56;
    double right = 56;
    double top = 40;
    double bottom = 44;
    double ratingsGap = 14;  // between the branding and the ratings
    double actionsGap = 26;  // above the action buttons
    double railMaxHeight = 0; // infinite for an unbounded height
    bool operator==(const MinimalistLandscapeFrame &) const = default;
};
MinimalistLandscapeFrame minimalistLandscapeFrame(double height, double bottomInset);
// The same in portrait (compact: a phone or a window under 600 wide).
struct MinimalistPortraitFrame {
    double side = 36;
    double top = 24;
    double bottom = 36;
    double ratingsGap = 14;
    double sectionGap = 28; // above the actions and above the episodes
    bool operator==(const MinimalistPortraitFrame &) const = default;
};
MinimalistPortraitFrame minimalistPortraitFrame(bool compact, double bottomInset);
// The black over the backdrop: the blur-amount preference clamped to
// 0..25 gives 0.35 to 0.85.
double minimalistDimmingAlpha(qint64 blurAmount);
// How many action buttons the minimalist row shows at most: 4 in kids
// mode; none for the "all" preference (-1); 5 in landscape and 4 in
// portrait for the automatic one; the preference's count plus the more
// control otherwise.
std::optional<int> minimalistActionCount(bool kidsMode, qint64 maxVisiblePreference, bool landscape);
// The episode card's name block (two lines and the gap above) and the
// rail's height for a card width, at a text scale.
double minimalistTitleBlockHeight(double cardWidth, double textScale);
double minimalistRailHeight(double cardWidth, double textScale);
// The minimalist episode card's width for the section's width and height
// budget (none: unbounded) with or without season tabs above the rail.
double minimalistSectionCardWidth(bool landscape, double available, std::optional<double> maxHeight, bool tabsShown,
                                  double desktopScale, double textScale);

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

// What every page reads of the preferences on a rebuild: the preferences
// themselves, the sections they hide and whether the file's description is
// hidden (no preferences: every section shown, the description too).
struct DetailPagePreferences {
    const UserPreferences *prefs = nullptr;
    DetailSectionVisibility visibility;
    bool hideDescription = false;
    static DetailPagePreferences of(const UserPreferences *prefs);
};

} // namespace tarvo
