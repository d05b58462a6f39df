/*
 * Turns what the marker repository knows of an episode, season or item into pill keys, and pill
 * keys into message names and colours. An id change reaches load() through reload(), and
 * componentComplete() calls it directly; load() starts a coroutine that clears the old result,
 * answers from the repository's caches if it can, and otherwise awaits a fetch. Every coroutine
 * takes a ticket from m_loads first, so after the wait an outdated one stops without touching the
 * badge.
 */
#include "ui/components/media/anime_badges.h"

#include "data/repositories/anime_marker_repository.h"
#include "ui/components/media/media_services.h"

#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>

namespace tarvo {

namespace anime_pills {

namespace {

struct PillStyle {
    const char *key;
    const char *message;
    QRgb color;
};

// The keys must match the strings that kindKey(), forAudio() and show() produce: a key without a
// row here gets an empty message and the fallback grey. Colours are ARGB with alpha first, so
// 0xFFE53935 is opaque with red E5, green 39 and blue 35.
constexpr PillStyle kPills[] = {
    {"mangaCanon", "animeMarkerMangaCanon", 0xFF58A6FF},
    {"animeCanon", "animeMarkerAnimeCanon", 0xFF3FB950},
    {"mixed", "animeMarkerMixed", 0xFFD29922},
    {"filler", "animeMarkerFiller", 0xFFE53935},
    {"recap", "animeMarkerRecap", 0xFFFFA726},
    {"subbed", "animeMarkerSubbed", 0xFF1F6FEB},
    {"dubbed", "animeMarkerDubbed", 0xFF238636},
    {"subbedAndDubbed", "animeMarkerSubbedAndDubbed", 0xFF8957E5},
    {"pending", "animeMarkerPending", 0xFF8B949E},
};

// The result points into the constant table, so it stays valid and nobody frees it; null means an
// unknown key, which both callers test for.
const PillStyle *styleOf(const QString &key)
{
    for (const PillStyle &style : kPills) {
        if (key == QLatin1String(style.key))
            return &style;
    }
    return nullptr;
}

QString kindKey(AnimeEpisodeKind kind)
{
    switch (kind) {
    case AnimeEpisodeKind::mangaCanon: return QStringLiteral("mangaCanon");
    case AnimeEpisodeKind::animeCanon: return QStringLiteral("animeCanon");
    case AnimeEpisodeKind::mixed: return QStringLiteral("mixed");
    case AnimeEpisodeKind::filler: return QStringLiteral("filler");
    }
    return {};
}

} // namespace

// Each part is optional and adds at most one key. A filler episode that is also a recap and dubbed
// gives "filler", "recap", "dubbed"; one with only audio gives a single key.
QStringList forMarker(const AnimeEpisodeMarker &marker)
{
    QStringList keys;
    if (marker.kind)
        keys << kindKey(*marker.kind);
    if (marker.recap)
        keys << QStringLiteral("recap");
    if (marker.audio)
        keys << forAudio(*marker.audio);
    return keys;
}

QString forAudio(AnimeAudioKind kind)
{
    switch (kind) {
    case AnimeAudioKind::subbed: return QStringLiteral("subbed");
    case AnimeAudioKind::dubbed: return QStringLiteral("dubbed");
    case AnimeAudioKind::subbedAndDubbed: return QStringLiteral("subbedAndDubbed");
    }
    return {};
}

QString message(const QString &key)
{
    const PillStyle *style = styleOf(key);
    return style ? QString::fromLatin1(style->message) : QString();
}

QColor color(const QString &key)
{
    const PillStyle *style = styleOf(key);
    // fromRgba() keeps the alpha byte, which the QColor constructor taking a QRgb would ignore.
    return QColor::fromRgba(style ? style->color : 0xFF8B949E);
}

} // namespace anime_pills

// ---- shared ------------------------------------------------------------------------

AnimeBadgeStateBase::AnimeBadgeStateBase(MediaServices *services, QObject *parent)
    : TakesEngineParts(parent)
{
    keepPart(services);
}

// m_complete starts out true, so a state for which this never runs loads on every id change. Once
// this has run, the setters only store their values until componentComplete(), so setting three
// properties leads to one load, not three.
void AnimeBadgeStateBase::takeFromEngine(MediaServices *)
{
    m_complete = false;
}

void AnimeBadgeStateBase::componentComplete()
{
    m_complete = true;
    load();
}

std::shared_ptr<AnimeMarkerRepository> AnimeBadgeStateBase::repository() const
{
    return part<MediaServices>() ? part<MediaServices>()->animeMarkers() : nullptr;
}

void AnimeBadgeStateBase::reload()
{
    if (m_complete)
        load();
}

// ---- episode markers ---------------------------------------------------------------

namespace {

AnimeMarkerBadgeState::Placement placementOf(AnimeMarkerPlacement placement)
{
    switch (placement) {
    case AnimeMarkerPlacement::below: return AnimeMarkerBadgeState::Below;
    case AnimeMarkerPlacement::beside: return AnimeMarkerBadgeState::Beside;
    case AnimeMarkerPlacement::thumbnail: return AnimeMarkerBadgeState::Thumbnail;
    }
    return AnimeMarkerBadgeState::Below;
}

} // namespace

AnimeMarkerBadgeState::AnimeMarkerBadgeState(QObject *parent)
    : AnimeMarkerBadgeState(nullptr, parent)
{
}

AnimeMarkerBadgeState::AnimeMarkerBadgeState(MediaServices *services, QObject *parent)
    : AnimeBadgeStateBase(services, parent)
{
}

// The signal goes out before the reload, so a handler that reads the pills still sees those of the
// previous id. Changing both ids in turn starts two loads, and the second outdates the first.
void AnimeMarkerBadgeState::setSeriesId(const QString &id)
{
    if (id == m_seriesId)
        return;
    m_seriesId = id;
    emit seriesIdChanged();
    reload();
}

void AnimeMarkerBadgeState::setItemId(const QString &id)
{
    if (id == m_itemId)
        return;
    m_itemId = id;
    emit itemIdChanged();
    reload();
}

void AnimeMarkerBadgeState::setPlacement(Placement placement)
{
    if (placement == m_placement)
        return;
    m_placement = placement;
    emit placementChanged();
    reload();
}

void AnimeMarkerBadgeState::load()
{
    loadMarker();
}

QCoro::Task<> AnimeMarkerBadgeState::loadMarker()
{
    // Taken before the early returns, so that even a load that ends at an empty series id outdates
    // one still waiting.
    const FlowTicket ticket = m_loads.start(this);
    // An outdated load returns without clearing the flag, so the load that replaces it does.
    setLoading(false);
    setPills({});
    const QString seriesId = m_seriesId;
    const QString itemId = m_itemId;
    if (seriesId.isEmpty())
        co_return;
    // The local shared pointer keeps the repository alive across the wait.
    const std::shared_ptr<AnimeMarkerRepository> markers = repository();
    if (!markers)
        co_return;
    if (const auto marker = markers->peek(itemId, seriesId)) {
        show(marker, false, markers.get());
        co_return;
    }
    // A resolved series without a marker for this episode is not fetched again: it shows "pending"
    // or nothing.
    if (markers->isResolved(seriesId)) {
        show(std::nullopt, markers->isPending(seriesId), markers.get());
        co_return;
    }
    setLoading(true);
    co_await markers->getForSeries(seriesId);
    // This has to come before any member is used, since the object itself may have been destroyed
    // during the wait.
    if (!ticket) // gone, or the ids changed meanwhile
        co_return;
    setLoading(false);
    if (const auto marker = markers->peek(itemId, seriesId))
        show(marker, false, markers.get());
    else if (markers->isPending(seriesId))
        show(std::nullopt, true, markers.get());
}

void AnimeMarkerBadgeState::show(const std::optional<AnimeEpisodeMarker> &marker, bool pending,
                                 const AnimeMarkerRepository *repository)
{
    // The filter covers the pending pill too: a badge placed Beside stays empty while the
    // repository says thumbnail. AnyPlacement skips the comparison.
    if (m_placement != AnyPlacement && m_placement != placementOf(repository->placement())) {
        setPills({});
        return;
    }
    const QStringList keys = marker ? anime_pills::forMarker(*marker) : QStringList();
    if (!keys.isEmpty())
        setPills(keys);
    else
        setPills(pending ? QStringList{QStringLiteral("pending")} : QStringList());
}

void AnimeMarkerBadgeState::setPills(const QStringList &pills)
{
    // A load clears the pills first, so reloading an unchanged "filler" episode still signals
    // twice: to empty and back.
    if (pills == m_pills)
        return;
    m_pills = pills;
    emit pillsChanged();
}

// ---- audio of a season or an item --------------------------------------------------

AnimeAudioBadgeState::AnimeAudioBadgeState(QObject *parent)
    : AnimeAudioBadgeState(nullptr, parent)
{
}

AnimeAudioBadgeState::AnimeAudioBadgeState(MediaServices *services, QObject *parent)
    : AnimeBadgeStateBase(services, parent)
{
}

void AnimeAudioBadgeState::setItemId(const QString &id)
{
    if (id == m_itemId)
        return;
    m_itemId = id;
    emit itemIdChanged();
    reload();
}

void AnimeAudioBadgeState::setSeasonId(const QString &id)
{
    if (id == m_seasonId)
        return;
    m_seasonId = id;
    emit seasonIdChanged();
    reload();
}

void AnimeAudioBadgeState::setSeriesId(const QString &id)
{
    if (id == m_seriesId)
        return;
    m_seriesId = id;
    emit seriesIdChanged();
    reload();
}

void AnimeAudioBadgeState::load()
{
    // A season id wins over an item id when both are set. Both paths draw tickets from the same
    // m_loads, so switching between them outdates the other's waiting load.
    if (m_seasonId.isEmpty())
        loadItem();
    else
        loadSeason();
}

QCoro::Task<> AnimeAudioBadgeState::loadSeason()
{
    const FlowTicket ticket = m_loads.start(this);
    setLoading(false);
    setAudio(std::nullopt);
    const QString seasonId = m_seasonId;
    const QString seriesId = m_seriesId;
    const std::shared_ptr<AnimeMarkerRepository> markers = repository();
    if (seriesId.isEmpty() || !markers)
        co_return;
    if (const auto kind = markers->peekSeason(seasonId, seriesId)) {
        setAudio(kind);
        co_return;
    }
    // The series is known but has no audio for this season: the badge stays empty, with no new
    // fetch.
    if (markers->isResolved(seriesId))
        co_return;
    setLoading(true);
    co_await markers->getForSeries(seriesId);
    if (!ticket)
        co_return;
    setLoading(false);
    if (const auto kind = markers->peekSeason(seasonId, seriesId))
        setAudio(kind);
}

QCoro::Task<> AnimeAudioBadgeState::loadItem()
{
    const FlowTicket ticket = m_loads.start(this);
    setLoading(false);
    setAudio(std::nullopt);
    const QString itemId = m_itemId;
    const std::shared_ptr<AnimeMarkerRepository> markers = repository();
    if (itemId.isEmpty() || !markers)
        co_return;
    // Asks whether the item is resolved rather than whether a kind is cached, so an item known to
    // have no audio kind ends here too.
    if (markers->isItemResolved(itemId)) {
        setAudio(markers->peekItem(itemId));
        co_return;
    }
    setLoading(true);
    // Unlike the season path, this uses the fetch's own result instead of reading the cache again.
    const std::optional<AnimeAudioKind> kind = co_await markers->getForItem(itemId);
    if (!ticket)
        co_return;
    setLoading(false);
    if (kind)
        setAudio(kind);
}

void AnimeAudioBadgeState::setAudio(const std::optional<AnimeAudioKind> &kind)
{
    // No kind becomes the empty string, so clearing an already empty badge emits nothing.
    const QString key = kind ? anime_pills::forAudio(*kind) : QString();
    if (key == m_audio)
        return;
    m_audio = key;
    emit audioChanged();
}

} // namespace tarvo
