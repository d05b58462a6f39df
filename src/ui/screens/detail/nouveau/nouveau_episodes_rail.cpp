/*
 * Episodes of one or more seasons are turned into a single sorted row of cards, with a season
 * selector that follows the row and can also move it. An update rebuilds cards, seasons and
 * labels, marks the next episode, and keeps the selected season where it can. Selection changes
 * from the menu, a card or scrolling all pass through one setter, which in series mode also asks
 * for the season's backdrop. Cards and source items share one order, so an index means the same in
 * both. Free functions work out the card sizes, the menu's place, the dot status and the backdrop.
 */
#include "ui/screens/detail/nouveau/nouveau_episodes_rail.h"

#include "data/models/aggregated_item.h"
#include "ui/components/focus/hub_focus_memory.h"
#include "ui/navigation/destinations.h"
#include "ui/screens/detail/detail_layout_metrics.h"
#include "ui/screens/detail/minimalist/minimalist_episode_rail.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

// A field of the card reaches the model's roles only if it is listed here; `type` goes out under
// the name "itemType".
QList<RecordListModel<NouveauEpisodeCard>::Role> episodeCardRoles()
{
    using M = RecordListModel<NouveauEpisodeCard>;
    return {M::field("key", &NouveauEpisodeCard::key),
            M::field("itemId", &NouveauEpisodeCard::itemId),
            M::field("itemType", &NouveauEpisodeCard::type),
            M::field("title", &NouveauEpisodeCard::title),
            M::field("overview", &NouveauEpisodeCard::overview),
            M::field("imageUrl", &NouveauEpisodeCard::imageUrl),
            M::field("number", &NouveauEpisodeCard::number),
            M::field("season", &NouveauEpisodeCard::season),
            M::field("played", &NouveauEpisodeCard::played),
            M::field("playedPercentage", &NouveauEpisodeCard::playedPercentage),
            M::field("favorite", &NouveauEpisodeCard::favorite),
            M::field("nextUp", &NouveauEpisodeCard::nextUp),
            M::field("route", &NouveauEpisodeCard::route)};
}

} // namespace

NouveauRailMeasures nouveauEpisodesMeasures(double availableWidth, bool tv, bool compactMobile)
{
    NouveauRailMeasures m;
    const double w = std::max(0.0, availableWidth);
    if (compactMobile) {
        const NouveauRailMetrics metrics{14, 300, 240, 340, 0.22, 1};
        m.cardWidth = metrics.itemWidth(w);
        m.gap = 14;
        // Pictures are 16:9: a card 320 px wide gets a picture 180 high and a row of 10 + 180 + 92
        // + 6 = 288.
        m.imageHeight = 9 * m.cardWidth / 16;
        m.rowHeight = 10 + m.imageHeight + 92 + 6;
        m.compact = true;
        return m;
    }
    m.gap = tv ? 32 : 40;
    const double visible = tv ? 3.25 : 4.15;
    // The whole part of `visible` is the number of gaps. Off the TV, 1820 px less four gaps of 40
    // leaves 1660, or 400 px for each of 4.15 cards; on it, 1396 less three gaps of 32 also gives
    // 400.
    m.cardWidth = std::max(0.0, (w - std::floor(visible) * m.gap) / visible);
    m.imageHeight = 9 * m.cardWidth / 16;
    m.rowHeight = 82 + m.imageHeight + 16;
    return m;
}

NouveauEpisodesRail::NouveauEpisodesRail(QObject *parent)
    : NouveauRail(parent), m_cards(std::make_unique<RecordListModel<NouveauEpisodeCard>>(episodeCardRoles()))
{
}

NouveauEpisodesRail::~NouveauEpisodesRail() = default;

QObject *NouveauEpisodesRail::cardsObject() const { return m_cards.get(); }

QVariantList NouveauEpisodesRail::seasons() const
{
    QVariantList out;
    for (int season : m_seasons)
        out.append(season);
    return out;
}

void NouveauEpisodesRail::update(const NouveauEpisodesInputs &in, const AppLocalizations &l10n,
                                 const QString &memoryKey)
{
    m_series = in.series;
    m_reserving = in.reserving;
    m_tv = in.tv;
    m_compactMobile = in.compactMobile;
    remeasure();
    // Compared before setMemoryKey() overwrites the old key; `this->` is needed because the
    // parameter hides the method.
    const bool another = memoryKey != this->memoryKey();
    setMemoryKey(memoryKey);
    const QList<int> seasons = minimalistSeasonNumbers(in.episodes);
    QStringList labels;
    for (int season : seasons)
        labels.append(minimalistSeasonLabel(season, l10n));
    // Labels are compared too, so a change of language alone still reaches the selector.
    const bool seasonsChanged = seasons != m_seasons || labels != m_labels;
    m_seasons = seasons;
    m_labels = labels;

    // One list by season and episode, as the selector orders the seasons
    // (specials first); a missing number counts as 0.
    QList<AggregatedItem> episodes = in.episodes;
    // The sort is stable, so episodes with equal numbers keep the order they came in.
    std::stable_sort(episodes.begin(), episodes.end(), [](const AggregatedItem &a, const AggregatedItem &b) {
        return std::pair(a.parentIndexNumber().value_or(0), a.indexNumber().value_or(0))
               < std::pair(b.parentIndexNumber().value_or(0), b.indexNumber().value_or(0));
    });
    QList<NouveauEpisodeCard> rows;
    std::optional<int> nextUpSeason;
    // The picture is asked for at 300 px or more, even while the card width is still 0.
    const double pictureWidth = std::max(cardWidth(), 300.0);
    for (const AggregatedItem &episode : episodes) {
        NouveauEpisodeCard card;
        card.key = episode.serverId() + u'|' + episode.id();
        card.itemId = episode.id();
        card.type = episode.type().value_or(QString());
        card.title = episode.name();
        card.overview = episode.overview().value_or(QString());
        card.imageUrl = in.images ? minimalistEpisodeImageUrl(episode, *in.images, in.useSeriesThumbnails, pictureWidth, 1)
                                  : QString();
        // A missing number is -1 on the card, unlike the 0 used for sorting, so it can be told
        // from a real episode 0.
        card.number = episode.indexNumber() ? int(*episode.indexNumber()) : -1;
        card.season = episode.parentIndexNumber() ? int(*episode.parentIndexNumber()) : -1;
        card.played = episode.isPlayed();
        card.playedPercentage = episode.playedPercentage().value_or(0);
        card.favorite = episode.isFavorite();
        Destinations::ItemOptions options;
        options.serverId = episode.serverId();
        card.route = Destinations::item(episode.id(), options);
        rows.append(card);
    }
    m_items = episodes;
    m_seasonStatus = in.seasonStatus;
    m_seasonItems = in.seasonItems;
    m_seriesId = in.seriesId;
    // A new key drops what belonged to the old row: a pending jump would point at an index of
    // other episodes, and a kept backdrop key could suppress the first request.
    if (another) {
        m_lastBackdropKey.clear();
        m_lastScrollIndex = -1;
        m_jumpTarget.reset();
    }
    // The next episode is the first one not watched, the first when all are.
    m_startIndex = 0;
    const auto unplayed = std::find_if(rows.cbegin(), rows.cend(), [](const NouveauEpisodeCard &c) { return !c.played; });
    if (unplayed != rows.cend())
        m_startIndex = int(unplayed - rows.cbegin());
    if (!rows.isEmpty()) {
        // Marked before the rows go to the model. A next episode without a season leaves
        // `nextUpSeason` empty, and the first season is chosen instead.
        rows[m_startIndex].nextUp = true;
        if (rows[m_startIndex].season >= 0)
            nextUpSeason = rows[m_startIndex].season;
    }
    m_cards->setRowsByKey(rows, &NouveauEpisodeCard::key);
    // Seeds the focus just once; a position already remembered for this key is left alone.
    if (!rows.isEmpty() && !HubFocusMemory::peek(memoryKey))
        HubFocusMemory::set(memoryKey, m_startIndex);
    // A refresh of the same row keeps the user's season as long as it still exists.
    if (another || !m_seasons.contains(m_selected)) {
        setSelected(nextUpSeason.value_or(m_seasons.isEmpty() ? -1 : m_seasons.first()));
    }
    // setSelected() does nothing when the season number is unchanged, for example season 1 in both
    // the old and the new series, so a backdrop not yet sent is sent here.
    if (m_series && m_lastBackdropKey.isEmpty())
        publishBackdrop(false);
    if (seasonsChanged)
        emit this->seasonsChanged();
    emit changed();
}

int nouveauSeasonDotStatus(std::optional<qint64> status)
{
    // The range check also makes the narrowing to int harmless: 3 gives 3, while 5 or no status
    // gives -1.
    return status && *status >= 2 && *status <= 4 ? int(*status) : -1;
}

NouveauSeasonMenuPlace nouveauSeasonMenuPlace(const QRectF &trigger, int count, const QSizeF &screen,
                                              double insetTop, double insetBottom)
{
    constexpr double width = 200;
    constexpr double margin = 12;
    // The height limit is 68% of the screen held between 160 and 420: a screen 1000 high gives
    // 420, one of 400 gives 272, one of 200 gives 160.
    const double cap = std::max(160.0, std::min(0.68 * screen.height(), 420.0));
    // Five seasons need 5 * 44 + 16 = 236; twelve would need 544 and are cut to the limit.
    const double height = std::min(std::max(count, 0) * 44.0 + 16, cap);
    const double bottomLimit = screen.height() - insetBottom - margin;
    const double topLimit = insetTop + margin;
    const double spaceBelow = bottomLimit - trigger.bottom() - 4;
    const double spaceAbove = trigger.top() - topLimit - 4;
    NouveauSeasonMenuPlace place;
    // Opens upwards only if it does not fit below and there is more room above. With a trigger
    // from 700 to 740 on a screen 800 high without insets, 44 px remain below and 684 above, so a
    // menu of 236 starts at 460.
    place.below = height <= spaceBelow || spaceBelow >= spaceAbove;
    const double top = place.below ? trigger.bottom() + 4 : trigger.top() - height - 4;
    const double left = trigger.left();
    // The inner std::max keeps each upper bound from falling under its lower one, which std::clamp
    // does not allow; on a very small screen the menu then sits at the margin.
    place.rect = QRectF(std::clamp(left, margin, std::max(margin, screen.width() - width - margin)),
                        std::clamp(top, topLimit, std::max(topLimit, bottomLimit - height)), width, height);
    return place;
}

int NouveauEpisodesRail::dotStatusOf(int season) const
{
    const auto found = m_seasonStatus.find(season);
    return nouveauSeasonDotStatus(found == m_seasonStatus.end() ? std::nullopt : std::optional(found->second));
}

// Same order and length as seasons(), so the two lists can be read by one index.
QVariantList NouveauEpisodesRail::seasonDots() const
{
    QVariantList dots;
    for (const int season : m_seasons)
        dots.append(dotStatusOf(season));
    return dots;
}

QVariantMap NouveauEpisodesRail::menuPlace(const QRectF &trigger, double screenWidth, double screenHeight) const
{
    const NouveauSeasonMenuPlace place
        = nouveauSeasonMenuPlace(trigger, int(m_seasons.size()), QSizeF(screenWidth, screenHeight));
    return {{QStringLiteral("x"), place.rect.x()},
            {QStringLiteral("y"), place.rect.y()},
            {QStringLiteral("width"), place.rect.width()},
            {QStringLiteral("height"), place.rect.height()},
            {QStringLiteral("below"), place.below}};
}

// The pointer leads into `m_items` and must not be kept across update() or clear().
const AggregatedItem *NouveauEpisodesRail::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? &m_items.at(index) : nullptr;
}

void NouveauEpisodesRail::clear()
{
    m_items.clear();
    m_seasonItems.clear();
    m_lastBackdropKey.clear();
    m_jumpTarget.reset();
    m_lastScrollIndex = -1;
    m_seasonStatus.clear();
    m_cards->setRows({});
    // Read before the list is emptied, so the season signal is sent only when there was something
    // to remove.
    const bool hadSeasons = !m_seasons.isEmpty();
    m_seasons.clear();
    m_labels.clear();
    m_series = false;
    m_reserving = false;
    if (hadSeasons)
        emit seasonsChanged();
    emit changed();
}

int NouveauEpisodesRail::selectSeason(int season)
{
    const int index = firstIndexOf(season);
    if (index < 0)
        return -1;
    // Set before the selection changes, so that scroll positions passed on the way do not select
    // the seasons in between.
    if (m_compactMobile && m_series)
        m_jumpTarget = index;
    setSelected(season);
    return index;
}

void NouveauEpisodesRail::followCard(int index)
{
    if (index < 0 || index >= count())
        return;
    const int season = m_cards->rows().at(index).season;
    // A card without a season leaves the selection as it is.
    if (season >= 0 && m_seasons.contains(season))
        setSelected(season);
}

void NouveauEpisodesRail::followScroll(double offset, double maxOffset)
{
    const double step = cardWidth() + gap();
    if (!m_compactMobile || !m_series || count() == 0 || !(step > 0))
        return;
    if (m_jumpTarget) {
        // The last cards cannot reach the left edge, so the target is limited to the furthest
        // offset. With a step of 314, card 10 lies at 3140; if the row ends at 2900, that is where
        // the jump counts as done.
        const double target = std::clamp(*m_jumpTarget * step, 0.0, std::max(0.0, maxOffset));
        if (std::abs(offset - target) <= 2) {
            m_lastScrollIndex = *m_jumpTarget;
            m_jumpTarget.reset();
        }
        // Ordinary following is suspended until the jump arrives.
        return;
    }
    // Rounds to the nearest card: offset 500 with a step of 314 is 1.59, so card 2.
    const int index = std::clamp(int(std::lround(offset / step)), 0, count() - 1);
    if (index == m_lastScrollIndex)
        return;
    m_lastScrollIndex = index;
    followCard(index);
}

void NouveauEpisodesRail::setSelected(int season)
{
    // Stops repeated signals, as scrolling through one season passes the same number again and
    // again.
    if (season == m_selected)
        return;
    m_selected = season;
    emit selectedSeasonChanged();
    if (m_series)
        publishBackdrop(false);
}

// The result tells whether the season has a backdrop, not whether the signal was sent; an
// unchanged key is skipped unless `again` is set.
bool NouveauEpisodesRail::publishBackdrop(bool again)
{
    const std::optional<NouveauSeasonBackdrop> backdrop = nouveauSeasonBackdrop(m_seasonItems, m_selected, m_seriesId);
    if (!backdrop)
        return false;
    if (again || backdrop->key != m_lastBackdropKey) {
        m_lastBackdropKey = backdrop->key;
        emit backdropWanted(backdrop->itemId);
    }
    return true;
}

// Sends the request again even for the same key, for when something else has taken the backdrop's
// place.
bool NouveauEpisodesRail::restoreSelectedSeasonBackdrop()
{
    return m_series && publishBackdrop(true);
}

std::optional<NouveauSeasonBackdrop> nouveauSeasonBackdrop(const QList<AggregatedItem> &seasons, int season,
                                                           const QString &seriesId)
{
    for (const AggregatedItem &item : seasons) {
        if (!item.indexNumber() || *item.indexNumber() != season)
            continue;
        if (seriesId.isEmpty())
            return std::nullopt;
        // A season without a picture of its own borrows the series'.
        const QString backdrop = item.backdropImageTags().isEmpty() ? seriesId : item.id();
        // The key holds both ids, so two seasons that both borrow the series' picture still
        // differ, and a season that later gains its own picture gets a new key.
        return NouveauSeasonBackdrop{item.id() + u':' + backdrop, backdrop};
    }
    return std::nullopt;
}

// Rows are sorted by season, so the first match is the earliest episode in that order.
int NouveauEpisodesRail::firstIndexOf(int season) const
{
    const QList<NouveauEpisodeCard> &rows = m_cards->rows();
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).season == season)
            return i;
    return -1;
}

QString NouveauEpisodesRail::labelOf(int season) const
{
    // `m_labels` runs parallel to `m_seasons`; a season not listed there is shown as its plain
    // number.
    const qsizetype i = m_seasons.indexOf(season);
    return i >= 0 ? m_labels.at(i) : QString::number(season);
}

} // namespace tarvo
