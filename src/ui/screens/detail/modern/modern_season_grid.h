#pragma once

// The seasons tab of the modern layout: how many season cards a row holds
// at a width, and what each card shows (its name, episode count, artwork or
// the series', the watched or unplayed badge, the season the viewer is in).
// Pure: the seasons, the series' episodes and the next-up episode come in.

#include "data/models/aggregated_item.h"
#include "preference/preference_enum_types.h"

#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <optional>

namespace tarvo {

class AppLocalizations;

struct ModernSeasonGrid {
    int columns = 3;
    int cardWidth = 0;
    double cardHeight = 0;
    bool operator==(const ModernSeasonGrid &) const = default;
};
// Columns of 160 px (130 in portrait), 3 to 8 (3 to 6), 12 px apart; cards 2:3.
ModernSeasonGrid modernSeasonGrid(double width, bool landscape);

struct ModernSeasonCard {
    QString id;
    QString serverId;
    QString title;
    QString subtitle;      // "8 episodes"
    QString imageUrl;      // the season's artwork, else the series'
    bool showTitle = false; // the artwork is the series'
    bool current = false;   // the season the viewer is in
    bool watched = false;
    int unwatchedCount = -1; // -1: no badge
    int requestStatus = 0;   // the request service's status of the season, 0: none
    QString route;           // the season's page (filled by the page)
    bool operator==(const ModernSeasonCard &) const = default;
};

struct ModernSeasonInputs {
    QList<AggregatedItem> seasons;
    QList<AggregatedItem> seriesEpisodes;
    std::optional<AggregatedItem> nextUp;
    pref::WatchedIndicatorBehavior badges = pref::WatchedIndicatorBehavior::always;
    // A season's own artwork, empty for none; and the series' artwork.
    std::function<QString(const AggregatedItem &)> imageOf;
    QString seriesImage;
    // The request service's status by season number (empty when not shown).
    std::map<qint64, qint64> requestStatus;
};

QList<ModernSeasonCard> modernSeasonCards(const ModernSeasonInputs &inputs, const AppLocalizations &l10n);

} // namespace tarvo
