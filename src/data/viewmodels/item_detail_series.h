#pragma once

// The seasons and episodes of the detail page's series, season or episode:
// the series' seasons, the episodes of the season shown, every episode of
// the series (asked for when a layout lists them), the next episode yet to
// air and a season's series logo. Part of ItemDetailViewModel, whose item and
// load they follow.

#include "data/models/aggregated_item.h"
#include "data/models/shared_models.h"
#include "async_support/flow_guard.h"
#include "data/viewmodels/item_detail_page_links.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace tarvo {

class ItemDetailViewModel;
class UserDataSync;

class ItemDetailSeries {
public:
    ItemDetailSeries(ItemDetailViewModel &page, ItemDetailPageLinks links) : m_page(page), m_links(std::move(links)) {}
    ItemDetailSeries(const ItemDetailSeries &) = delete;
    ItemDetailSeries &operator=(const ItemDetailSeries &) = delete;

    const QList<AggregatedItem> &seasons() const { return m_seasons; }
    bool seasonsLoaded() const { return m_seasonsLoaded; }
    const QList<AggregatedItem> &episodes() const { return m_episodes; }
    bool episodesLoaded() const { return m_episodesLoaded; }
    // The season whose episodes are shown: a season page's own, else the
    // loaded episodes' season, the route's season or the episode's own.
    std::optional<QString> effectiveSeasonId() const;
    const QList<AggregatedItem> &allSeriesEpisodes() const { return m_allSeriesEpisodes; }
    bool allSeriesEpisodesLoaded() const { return m_allSeriesEpisodesLoaded; }
    // True while the series' episodes are being asked for.
    bool loadingAllSeriesEpisodes() const { return m_loadingAllSeriesEpisodes && !m_allSeriesEpisodesLoaded; }
    const std::optional<UpcomingEpisodeInfo> &upcomingEpisode() const { return m_upcomingEpisode; }
    // The logo tag of a season's or an episode's series: the item's own
    // "ParentLogoImageTag", else for a season the series' logo, asked once
    // per load; none for a series without a logo (or before the answer).
    std::optional<QString> seriesLogoTag() const;

    QCoro::Task<void> loadAllSeriesEpisodes();
    QCoro::Task<void> refreshSeriesEpisodes();

    // The loads the page's sections start with the page's load ticket.
    QCoro::Task<void> loadSeasons(FlowTicket ticket);
    QCoro::Task<void> loadEpisodes(FlowTicket ticket);
    QCoro::Task<void> loadUpcomingEpisode(FlowTicket ticket);
    QCoro::Task<void> loadSeriesLogo(FlowTicket ticket);

    // The page's calls: the seasons a request-only title lists, and the
    // cache's user data laid over the lists (true when any item changed).
    void setSeasons(QList<AggregatedItem> seasons);
    bool applyUserData(const UserDataSync &cache);

private:

    ItemDetailViewModel &m_page;
    ItemDetailPageLinks m_links;
    QList<AggregatedItem> m_seasons;
    bool m_seasonsLoaded = false;
    std::optional<QString> m_episodesSeasonId;
    QList<AggregatedItem> m_episodes;
    bool m_episodesLoaded = false;
    QList<AggregatedItem> m_allSeriesEpisodes;
    bool m_loadingAllSeriesEpisodes = false;
    bool m_allSeriesEpisodesLoaded = false;
    std::optional<UpcomingEpisodeInfo> m_upcomingEpisode;
    std::optional<QString> m_seriesLogoTag; // a season's series logo, loaded
};

} // namespace tarvo
