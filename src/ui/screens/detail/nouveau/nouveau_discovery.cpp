/*
 * Titles from the server and from the request service are sorted into two rails by comparing
 * identity keys, and a model drives what the view shows of them. Each update stores its inputs,
 * rebuilds both lists and their waiting flags, syncs each rail's visibility and then publishes the
 * change signals. The order matters: a rail's sync reads the row count that the fill before it has
 * set. A different item id goes through a reset, which hides the rails and starts the grace timer
 * again. The layout depends on width and compactness alone.
 */
#include "ui/screens/detail/nouveau/nouveau_discovery.h"

#include "data/catalogue/overview_text.h"
#include "l10n/app_localizations.h"
#include "ui/screens/detail/detail_layout_metrics.h"
#include <server_core/api/image_api.h>

#include <async_support/clock.h>

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

// The kind goes into the identity keys, so a film and a series with the same movie-database number
// stay two different titles.
QString kindOf(const AggregatedItem &item)
{
    const std::optional<QString> type = item.type();
    if (!type)
        return QStringLiteral("unknown");
    if (*type == u"Series")
        return QStringLiteral("tv");
    if (*type == u"Movie")
        return QStringLiteral("movie");
    return type->toLower();
}

QSet<QString> keySet(const AggregatedItem &item)
{
    const QStringList keys = nouveauIdentityKeys(item);
    return QSet<QString>(keys.begin(), keys.end());
}

QSet<QString> keysOf(const QList<AggregatedItem> &items)
{
    QSet<QString> keys;
    for (const AggregatedItem &item : items)
        keys.unite(keySet(item));
    return keys;
}

// The items of `from`, in order, that share no key with `excluded` or with
// an item taken before them.
QList<AggregatedItem> takeNew(const QList<AggregatedItem> &from, QSet<QString> excluded, QSet<QString> &seen)
{
    QList<AggregatedItem> out;
    for (const AggregatedItem &item : from) {
        const QSet<QString> keys = keySet(item);
        // One shared key is enough to drop an item. The keys of a dropped item are not added to
        // `seen`, so a later item that matches only the dropped one still gets in.
        if (keys.intersects(excluded) || keys.intersects(seen))
            continue;
        seen.unite(keys);
        out.append(item);
    }
    return out;
}

} // namespace

QStringList nouveauIdentityKeys(const AggregatedItem &item)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QStringList keys;
    const QString kind = kindOf(item);
    const QString tmdb = item.tmdbId().value_or(QString()).trimmed();
    if (!tmdb.isEmpty())
        keys << QStringLiteral("tmdb:") + kind + u':' + tmdb;
    // Folding makes spelling variants meet: a series named "  The   Office " from 2005 gives
    // "title:tv:the office|year:2005".
    const QString name = item.name().trimmed().toLower().replace(spaces, QStringLiteral(" "));
    if (!name.isEmpty()) {
        // Without a year the key ends in "|year:", so by name an undated title matches another
        // undated one but not a dated one.
        const std::optional<std::int64_t> year = item.productionYear();
        keys << QStringLiteral("title:") + kind + u':' + name + QStringLiteral("|year:")
                    + (year ? QString::number(*year) : QString());
    }
    // The list is therefore never empty, and even an item with neither id nor name can be
    // compared.
    if (keys.isEmpty())
        keys << QStringLiteral("server:") + item.serverId() + QStringLiteral("|id:") + item.id();
    return keys;
}

QList<AggregatedItem> nouveauDedupedRelated(const std::optional<AggregatedItem> &current,
                                            const QList<AggregatedItem> &similar)
{
    QSet<QString> seen;
    return takeNew(similar, current ? keySet(*current) : QSet<QString>(), seen);
}

// The order of the steps sets who wins a duplicate: the protected titles first, then the
// recommendations, then the server's tail, then the service's similar titles. With ten server
// titles, 0 to 6 are protected and 7 to 9 are the tail; if titles 3 and 8 are also recommended, 3
// stays related and 8 moves to the recommendations.
NouveauDiscoveryLists nouveauDiscoveryLists(const NouveauDiscoveryInputs &in)
{
    NouveauDiscoveryLists lists;
    const QList<AggregatedItem> base = in.baseRelated.mid(0, kNouveauProtectedRelated);
    const QList<AggregatedItem> tail = in.baseRelated.mid(kNouveauProtectedRelated);
    // Without an answer the service's lists are ignored, even if they hold items.
    if (!in.hasSeerrState) {
        lists.related = in.baseRelated;
        return lists;
    }
    const QSet<QString> current = in.current ? keySet(*in.current) : QSet<QString>();
    if (in.showsSeerrRecommendations) {
        QSet<QString> accepted;
        lists.recommendations = takeNew(in.seerrRecommendations, current | keysOf(base), accepted);
    }
    // Built from the accepted recommendations, so when that rail is not shown the set is empty and
    // the tail loses nothing.
    const QSet<QString> recommended = keysOf(lists.recommendations);
    QSet<QString> acceptedTail;
    // The tail is not checked against `base` here; that relies on `baseRelated` arriving already
    // de-duplicated.
    lists.related = base + takeNew(tail, recommended, acceptedTail);
    if (in.showsSeerrSimilar) {
        // Starting from the related rail's keys stops the service from repeating a server title.
        // The item itself is excluded again because the service's lists have not been filtered
        // before.
        QSet<QString> seen = keysOf(lists.related);
        lists.related += takeNew(in.seerrSimilar, current | recommended, seen);
    }
    return lists;
}

namespace {

// 6 = floor(6.15) gaps beside 6.15 posters; the first ceil(6.15) = 7 server
// titles are the ones kept in the related rail.
constexpr double kWidePosters = 6.15;
constexpr double kWideGap = 40;

DetailCard discoveryCard(const AggregatedItem &item, const NouveauDiscoveryModel::Inputs &in)
{
    DetailCard card = detailItemCard(item);
    card.title = item.name().trimmed();
    card.aspectRatio = 2.0 / 3.0;
    // The server's own picture comes first; the movie-database poster stands in when there is no
    // tag or no image API.
    const std::optional<QString> tag = item.primaryImageTag();
    if (tag && !tag->isEmpty() && in.images)
        card.imageUrl = in.images->getPrimaryImageUrl(item.id(), std::nullopt, 750, tag);
    else if (const QString poster = item.posterPath(); !poster.isEmpty())
        card.imageUrl = movieDatabaseImageUrl(in.movieDatabaseRoot, poster, "w500");
    card.played = showsWatchedIndicator(in.watched, item.isPlayed(), item.type(), item.unplayedItemCount());
    const double percent = item.playedPercentage().value_or(0);
    // std::clamp would let NaN through, so a value that is not finite becomes 0 first; 130 becomes
    // 100.
    card.playedPercentage = std::isfinite(percent) ? std::clamp(percent, 0.0, 100.0) : 0;
    return card;
}

} // namespace

bool nouveauDiscoverySupports(const std::optional<QString> &type)
{
    return type && (*type == u"Movie" || *type == u"Series");
}

bool nouveauDiscoveryIncluded(const std::optional<AggregatedItem> &item, const DetailDiscoverySources &sources,
                              const NouveauDiscoveryShown &shown)
{
    if (!item || !nouveauDiscoverySupports(item->type()))
        return false;
    // A list still loading counts as content, so the section keeps its place; once loaded, an
    // empty list no longer does.
    if (shown.baseRelated && (!sources.similarLoaded || !sources.similar.isEmpty()))
        return true;
    if (!shown.seerrSimilar && !shown.seerrRecommendations)
        return false;
    if (!sources.seerrExpected)
        return false;
    // From here on the service's titles are wanted and expected, so an open request is enough to
    // keep the section.
    if (!sources.seerrResolved)
        return true;
    if (!sources.hasSeerrState)
        return false;
    if (shown.seerrSimilar && !sources.seerrSimilar.isEmpty())
        return true;
    return shown.seerrRecommendations && !sources.seerrRecommendations.isEmpty();
}

NouveauDiscoveryLayout nouveauDiscoveryLayout(double width, bool compact)
{
    NouveauDiscoveryLayout l;
    l.availableWidth = std::isfinite(width) ? std::max(0.0, width) : 0.0;
    l.compact = compact;
    if (compact) {
        l.gap = 12;
        l.posterWidth = NouveauRailMetrics{12, 150, 126, 172, 0.22, 2}.itemWidth(l.availableWidth);
        l.posterHeight = 1.5 * l.posterWidth;
        l.railHeight = 9 + l.posterHeight + 42;
        const double step = l.posterWidth + l.gap;
        // One poster more than fits: at 390 px with posters of 140 px the step is 152, so
        // ceil(2.57) + 1 = 4.
        l.skeletonCount = step > 0 ? int(std::ceil(l.availableWidth / step)) + 1 : 1;
    } else {
        l.gap = kWideGap;
        // A width of 1470 leaves 1470 - 240 = 1230 px for 6.15 posters, 200 px each and 300 high.
        // Widths under 240 would go negative and give 0.
        l.posterWidth = std::max(0.0, (l.availableWidth - std::floor(kWidePosters) * kWideGap) / kWidePosters);
        l.posterHeight = 1.5 * l.posterWidth;
        l.railHeight = l.posterHeight;
        l.skeletonCount = int(std::ceil(kWidePosters)) + 1;
    }
    return l;
}

NouveauDiscoveryRailModel::NouveauDiscoveryRailModel(QString title, QString memoryKey, QObject *parent)
    : QObject(parent)
    , m_title(std::move(title))
    , m_memoryKey(std::move(memoryKey))
    , m_cards(std::make_unique<RecordListModel<DetailCard>>(detailCardRoles()))
{
}

NouveauDiscoveryRailModel::~NouveauDiscoveryRailModel() = default;

QObject *NouveauDiscoveryRailModel::cardsObject() const { return m_cards.get(); }

void NouveauDiscoveryRailModel::clear()
{
    m_items.clear();
    m_cards->setRows({});
    m_built = false;
    hide();
}

// Dropping `m_revealed` lets the next sync fade the titles in again although the rows are still
// there.
void NouveauDiscoveryRailModel::hide()
{
    m_skeleton = m_revealed = false;
    moveOpacity(0, false);
}

// Changes no opacity and emits no `changed`; the section calls sync and publish after it.
void NouveauDiscoveryRailModel::fill(const QList<AggregatedItem> &items, QList<DetailCard> cards, bool built)
{
    m_items = items;
    m_cards->setRows(std::move(cards));
    m_built = built;
}

void NouveauDiscoveryRailModel::sync(const SyncState &state)
{
    // Runs once until the next hide(), so later refreshes of the rows do not restart the fade.
    if (count() > 0 && !m_revealed) {
        m_revealed = true;
        // Must be read before `m_skeleton` is cleared on the next line.
        const bool overSkeleton = m_skeleton && !state.initial;
        m_skeleton = false;
        // Over a visible skeleton the titles show at once, at full opacity.
        moveOpacity(1, !overSkeleton);
    } else if (count() == 0 && !state.waiting && m_skeleton) {
        // Nothing is expected any more, so the placeholders go at once, without a fade.
        m_skeleton = false;
        moveOpacity(0, false);
    } else if (state.graceElapsed && count() == 0 && state.waiting && !m_revealed && !m_skeleton) {
        // A rail that has already shown titles does not fall back to placeholders when its rows
        // become empty, since `m_revealed` stays set.
        m_skeleton = true;
        moveOpacity(1, true);
    }
}

void NouveauDiscoveryRailModel::moveOpacity(double to, bool fade)
{
    // Stored before the signal, so a handler that reads the properties sees the new target.
    m_opacity = to;
    m_fades = fade;
    emit opacityMoved(to, fade);
}

NouveauDiscoveryModel::NouveauDiscoveryModel(const QString &memoryPrefix, QObject *parent)
    : QObject(parent)
{
    // One number per section for the life of the process; another item
    // keeps the section's keys.
    static int sections = 0;
    // Both rails share the number: the first section's keys end in "related-0" and
    // "recommendations-0".
    const QString n = QString::number(sections++);
    const AppLocalizations l10n = currentAppLocalizations();
    m_related = new NouveauDiscoveryRailModel(l10n.similar(), memoryPrefix + QStringLiteral("nouveau-discovery-related-") + n, this);
    m_recommendations = new NouveauDiscoveryRailModel(
        l10n.recommendations(), memoryPrefix + QStringLiteral("nouveau-discovery-recommendations-") + n, this);
}

NouveauDiscoveryModel::~NouveauDiscoveryModel() = default;

// A timer already running keeps its old clock; the new one is used from the next reset.
void NouveauDiscoveryModel::setClock(std::shared_ptr<Clock> clock) { m_clock = std::move(clock); }

void NouveauDiscoveryModel::setAvailableWidth(double width)
{
    // qFuzzyCompare does not work against 0, which is the starting width, so both sides are
    // shifted by 1.
    if (qFuzzyCompare(width + 1, m_width + 1))
        return;
    m_width = width;
    m_layout = nouveauDiscoveryLayout(m_width, m_in.compactMobile);
    emit changed();
}

void NouveauDiscoveryModel::clear()
{
    m_grace.reset();
    m_in = {};
    // Makes the next update count as another item, even one with the same id.
    m_hasItem = false;
    m_itemId.clear();
    m_capturedBase.reset();
    m_graceElapsed = false;
    m_relatedWaiting = m_recommendationsWaiting = false;
    for (NouveauDiscoveryRailModel *rail : {m_related, m_recommendations})
        rail->clear();
    publish();
}

void NouveauDiscoveryModel::update(const Inputs &in)
{
    const QString itemId = in.item ? in.item->id() : QString();
    // `m_hasItem` is needed because a first update without an item has an empty id, equal to the
    // initial `m_itemId`.
    const bool another = !m_hasItem || itemId != m_itemId;
    m_in = in;
    m_captions = in.phonePortrait;
    m_layout = nouveauDiscoveryLayout(m_width, in.compactMobile);
    if (another) {
        m_hasItem = true;
        m_itemId = itemId;
        // reset() does its own rebuild, sync and publish, hence the return.
        reset();
        return;
    }
    rebuild();
    sync(false);
    publish();
}

void NouveauDiscoveryModel::reset()
{
    m_grace.reset();
    m_capturedBase.reset();
    m_graceElapsed = false;
    // Hiding has to come before sync(true), which reveals just those rails not yet marked as
    // revealed.
    for (NouveauDiscoveryRailModel *rail : {m_related, m_recommendations})
        rail->hide();
    rebuild();
    sync(true);
    if (!m_clock)
        m_clock = Clock::system();
    // Started even when the titles are already there; for a revealed rail graceOver() then changes
    // nothing.
    m_grace = m_clock->singleShot(kSkeletonGrace, [this] { graceOver(); });
    publish();
}

void NouveauDiscoveryModel::rebuild()
{
    const DetailDiscoverySources &src = m_in.sources;
    // The item's first non-empty list of similar titles stays as it came.
    if (!m_capturedBase && !src.similar.isEmpty())
        m_capturedBase = nouveauDedupedRelated(m_in.item, src.similar);
    NouveauDiscoveryInputs lists;
    lists.current = m_in.item;
    if (m_in.shown.baseRelated)
        lists.baseRelated = m_capturedBase ? *m_capturedBase : nouveauDedupedRelated(m_in.item, src.similar);
    lists.hasSeerrState = src.hasSeerrState;
    lists.seerrSimilar = src.seerrSimilar;
    lists.seerrRecommendations = src.seerrRecommendations;
    lists.showsSeerrSimilar = m_in.shown.seerrSimilar;
    lists.showsSeerrRecommendations = m_in.shown.seerrRecommendations;
    const NouveauDiscoveryLists result = nouveauDiscoveryLists(lists);

    const bool seerrWaiting = src.seerrExpected && !src.seerrResolved;
    // The related rail waits for either of its two sources, the recommendations for the service
    // alone. sync() reads both flags later.
    m_relatedWaiting = (m_in.shown.baseRelated && !src.similarLoaded) || (m_in.shown.seerrSimilar && seerrWaiting);
    m_recommendationsWaiting = m_in.shown.seerrRecommendations && seerrWaiting;

    const auto fill = [this](NouveauDiscoveryRailModel *rail, const QList<AggregatedItem> &items, bool built) {
        QList<DetailCard> cards;
        cards.reserve(items.size());
        // Cards follow the order of the items, so one index serves both lists of the rail.
        for (const AggregatedItem &item : items)
            cards.append(discoveryCard(item, m_in));
        rail->fill(items, std::move(cards), built);
    };
    fill(m_related, result.related, !result.related.isEmpty() || m_relatedWaiting);
    fill(m_recommendations, result.recommendations,
         src.seerrExpected && (!result.recommendations.isEmpty() || m_recommendationsWaiting));
}

void NouveauDiscoveryModel::sync(bool initial)
{
    const std::pair<NouveauDiscoveryRailModel *, bool> rails[] = {{m_related, m_relatedWaiting},
                                                             {m_recommendations, m_recommendationsWaiting}};
    for (const auto &[rail, waiting] : rails)
        rail->sync({.waiting = waiting, .graceElapsed = m_graceElapsed, .initial = initial});
}

void NouveauDiscoveryModel::graceOver()
{
    m_grace.reset();
    m_graceElapsed = true;
    // Rails still empty and waiting get their placeholders here; titles arriving later replace
    // them without a fade.
    sync(false);
    publish();
}

// fill(), hide() and clear() leave `changed` to this method, so the view hears of a pass once its
// state is complete.
void NouveauDiscoveryModel::publish()
{
    emit m_related->changed();
    emit m_recommendations->changed();
    emit changed();
}

} // namespace tarvo
