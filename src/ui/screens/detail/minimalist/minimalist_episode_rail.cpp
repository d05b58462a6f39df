/*
 * Turns a page's episode list into season tabs and one card per shown episode. update() does the
 * rebuild: it settles the season choice first, then the labels, the card width and the cards.
 * setAvailableWidth() and pickTab() only store what they are given and emit refreshRequested, so
 * their effect on the cards appears when the owner calls update() again. The tab getters and the
 * memory key read the same m_choice, which keeps them in step with the cards.
 */
#include "ui/screens/detail/minimalist/minimalist_episode_rail.h"

#include "data/artwork/artwork_rules.h"
#include "data/catalogue/season_queue.h"
#include "l10n/app_localizations.h"
#include "ui/navigation/destinations.h"
#include "ui/screens/detail/detail_layout_metrics.h"

#include <server_core/api/image_api.h>

#include <algorithm>
#include <cmath>

namespace tarvo {

QList<int> minimalistSeasonNumbers(const QList<AggregatedItem> &episodes)
{
    QList<int> seasons;
    for (const AggregatedItem &episode : episodes) {
        if (const std::optional<std::int64_t> season = episode.parentIndexNumber(); season && !seasons.contains(int(*season)))
            seasons.append(int(*season));
    }
    // minimalistRailChoice() takes the first entry as its default and pickTab() indexes this list,
    // so both depend on the ascending order.
    std::sort(seasons.begin(), seasons.end());
    return seasons;
}

MinimalistRailChoice minimalistRailChoice(const QList<AggregatedItem> &episodes, const AggregatedItem &page,
                                          std::optional<int> picked)
{
    MinimalistRailChoice out;
    out.seasons = minimalistSeasonNumbers(episodes);
    if (!out.seasons.isEmpty()) {
        // Later assignments override earlier ones. With seasons 0, 1 and 2, an episode page of
        // season 2 gives 2; a pick of 1 then gives 1, while a pick of 5 is ignored and 2 stays.
        out.current = out.seasons.first();
        const std::optional<std::int64_t> own = page.rawType() == "Episode" ? page.parentIndexNumber() : std::nullopt;
        if (own && out.seasons.contains(int(*own)))
            out.current = int(*own);
        if (picked && out.seasons.contains(*picked))
            out.current = picked;
    }
    for (const AggregatedItem &episode : episodes) {
        const std::optional<std::int64_t> season = episode.parentIndexNumber();
        // Without a current season nothing is filtered. Once any episode has a season number,
        // those without one are left out.
        if (!out.current || (season && int(*season) == *out.current))
            out.shown.append(episode);
    }
    out.tabsShown = out.seasons.size() >= 2;
    return out;
}

QString minimalistSeasonLabel(int season, const AppLocalizations &l10n)
{
    return season == 0 ? l10n.specials() : l10n.seasonNumber(season);
}

// Tries the parent's thumb, then the series' thumb, then the series' primary image. The parent's
// thumb needs both an owner id and a tag, but no series id, which is why the series id is checked
// only after it.
QString seriesLandscapeThumbnailUrl(const AggregatedItem &episode, const ImageApi &images, int maxWidth)
{
    const std::optional<QString> thumbOwner = episode.parentThumbItemId();
    if (const std::optional<QString> tag = episode.parentThumbImageTag(); tag && thumbOwner && !thumbOwner->isEmpty())
        return images.getThumbImageUrl(*thumbOwner, maxWidth, tag);
    const std::optional<QString> series = episode.seriesId();
    if (!series || series->isEmpty())
        return {};
    if (const std::optional<QString> tag = episode.seriesThumbImageTag())
        return images.getThumbImageUrl(*series, maxWidth, tag);
    if (const std::optional<QString> tag = episode.seriesPrimaryImageTag())
        return images.getPrimaryImageUrl(*series, maxWidth, std::nullopt, tag);
    return {};
}

QString minimalistEpisodeImageUrl(const AggregatedItem &episode, const ImageApi &images, bool useSeriesThumbnails,
                                  double cardWidth, double devicePixelRatio)
{
    const int width = artworkRequestWidth(ArtworkShape::Landscape, cardWidth, devicePixelRatio);
    if (useSeriesThumbnails) {
        if (const QString url = seriesLandscapeThumbnailUrl(episode, images, width); !url.isEmpty())
            return url;
    }
    // With series thumbnails on, this point is reached only when the series has no image, so an
    // episode without its own tag ends with an empty URL.
    const std::optional<QString> tag = episode.primaryImageTag();
    if (!tag)
        return seriesLandscapeThumbnailUrl(episode, images, width);
    return images.getPrimaryImageUrl(episode.id(), width, std::nullopt, tag);
}

MinimalistEpisodeRail::MinimalistEpisodeRail(QObject *parent) : QObject(parent)
{
    using M = RecordListModel<MinimalistEpisodeCard>;
    // serverId and favorite are not roles; contextItem() reads them from the record instead.
    // shown() dereferences m_cards unchecked, so the model must exist before any property is read.
    m_cards = std::make_unique<M>(QList<M::Role>{
        M::field("key", &MinimalistEpisodeCard::key), M::field("itemId", &MinimalistEpisodeCard::itemId),
        M::field("title", &MinimalistEpisodeCard::title), M::field("imageUrl", &MinimalistEpisodeCard::imageUrl),
        M::field("number", &MinimalistEpisodeCard::number), M::field("played", &MinimalistEpisodeCard::played),
        M::field("playedPercentage", &MinimalistEpisodeCard::playedPercentage),
        M::field("route", &MinimalistEpisodeCard::route)});
    m_notifier.start();
}

MinimalistEpisodeRail::~MinimalistEpisodeRail() = default;

QObject *MinimalistEpisodeRail::cardsObject() const { return m_cards.get(); }

int MinimalistEpisodeRail::selectedTab() const
{
    // The current season is taken from the same list, so indexOf finds it; -1 means that no
    // episode has a season number.
    return m_choice.current ? int(m_choice.seasons.indexOf(*m_choice.current)) : -1;
}

double MinimalistEpisodeRail::railHeight() const { return minimalistRailHeight(m_cardWidth, 1.0); }

QString MinimalistEpisodeRail::memoryKey() const
{
    // Page "abc" on season 2 gives "minimalist-episodes-abc-2", and "minimalist-episodes-abc-none"
    // without a season.
    return QStringLiteral("minimalist-episodes-") + m_pageId + u'-'
           + (m_choice.current ? QString::number(*m_choice.current) : QStringLiteral("none"));
}

void MinimalistEpisodeRail::setAvailableWidth(double width)
{
    // The negated comparison also turns away NaN, for which every ordering test is false. Zero
    // passes, and update() then uses its default width.
    if (width == m_availableWidth || !(width >= 0))
        return;
    m_availableWidth = width;
    m_notifier.publish();
    emit refreshRequested();
}

void MinimalistEpisodeRail::pickTab(int index)
{
    if (index < 0 || index >= m_choice.seasons.size())
        return;
    const int season = m_choice.seasons.at(index);
    // The comparison is with the stored pick, not the season on show: a first tap on the tab shown
    // by default still stores a pick, refreshes and scrolls.
    if (m_picked == season)
        return;
    m_picked = season;
    // The refresh goes out before the scroll, so a directly connected page can put the new
    // season's cards in place first.
    emit refreshRequested();
    emit scrollToStartRequested();
}

QVariantMap MinimalistEpisodeRail::contextItem(int index) const
{
    if (index < 0 || index >= m_cards->rowCount())
        return {};
    const MinimalistEpisodeCard &card = m_cards->at(index);
    return {{QStringLiteral("id"), card.itemId},     {QStringLiteral("serverId"), card.serverId},
            {QStringLiteral("name"), card.title},    {QStringLiteral("type"), QStringLiteral("Episode")},
            {QStringLiteral("played"), card.played}, {QStringLiteral("favorite"), card.favorite}};
}

void MinimalistEpisodeRail::update(const MinimalistRailInputs &inputs)
{
    const QString pageId = inputs.page ? inputs.page->id() : QString();
    // The pick must go before the choice is made, or season 3 picked on one page would carry over
    // to the next page that has a season 3. A missing page counts as an empty id and drops the
    // pick too.
    if (pageId != m_pageId)
        m_picked.reset();
    m_pageId = pageId;
    m_pageType = inputs.page ? inputs.page->type().value_or(QString()) : QString();
    m_landscape = inputs.landscape;
    QList<MinimalistEpisodeCard> cards;
    if (!inputs.page) {
        m_choice = {};
        m_labels.clear();
    } else {
        // This comes before the width and the cards: tabsShown feeds the card width, and the width
        // decides the size of the images requested.
        m_choice = minimalistRailChoice(inputs.episodes, *inputs.page, m_picked);
        const AppLocalizations l10n = currentAppLocalizations();
        m_labels.clear();
        if (m_choice.tabsShown) {
            for (const int season : m_choice.seasons)
                m_labels.append(minimalistSeasonLabel(season, l10n));
        }
        // Until a width above zero has been set, 1280 is used, so that the cards and their image
        // requests already have a size.
        m_cardWidth = minimalistSectionCardWidth(inputs.landscape, m_availableWidth > 0 ? m_availableWidth : 1280,
                                                 inputs.maxHeight, m_choice.tabsShown, inputs.desktopScale, 1.0);
        // A season page's context goes with the episode it opens.
        const std::optional<QString> context = m_pageType == u"Season" ? std::optional(m_pageId) : std::nullopt;
        for (const AggregatedItem &episode : m_choice.shown) {
            MinimalistEpisodeCard card;
            card.itemId = episode.id();
            card.serverId = episode.serverId();
            // Both ids are in the key, so equal item ids on two servers remain separate rows.
            card.key = card.serverId + u'|' + card.itemId;
            card.title = episode.name();
            // Without an image API the card is still made, with an empty picture URL.
            if (inputs.images)
                card.imageUrl = minimalistEpisodeImageUrl(episode, *inputs.images, inputs.useSeriesThumbnails,
                                                          m_cardWidth, inputs.devicePixelRatio);
            if (const std::optional<std::int64_t> number = episode.indexNumber())
                card.number = int(*number);
            card.played = episode.isPlayed();
            card.playedPercentage = episode.playedPercentage().value_or(0);
            card.favorite = episode.isFavorite();
            Destinations::ItemOptions options;
            options.serverId = card.serverId;
            options.seasonContext = seasonContextParam(context, episode.seasonId()).value_or(QString());
            card.route = Destinations::item(card.itemId, options);
            cards.append(card);
        }
    }
    // The rows are set before publish(), because shown reads the model's row count.
    m_cards->setRowsByKey(cards, &MinimalistEpisodeCard::key);
    m_notifier.publish();
}

} // namespace tarvo
