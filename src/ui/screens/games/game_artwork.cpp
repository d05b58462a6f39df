/*
 * Keeps a page's artwork in step with two conditions, the shared activity gate being open and the
 * page not being covered, which active() combines. start() launches the setUp() coroutine, which
 * obtains the transport and data source, hooks the snapshot listener and refreshes the system.
 * Until that finishes, lookups give nothing and schedulePriority() merely remembers its arguments,
 * so the band can be sent once a source exists. Changes that can alter a lookup end in bump(),
 * whose revision tells bindings to ask again. activityChanged() is the one place that reacts to
 * both the gate and the route.
 */
#include "ui/screens/games/game_artwork.h"

#include "ui/screens/games/game_grid_layout.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/games/retro_artwork_image_load.h"

#include "data/games/games_log.h"
#include "data/games/legacy_artwork_prefetch.h"
#include "data/games/retro_artwork_gate.h"
#include "data/games/retro_artwork_sources.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <server_core/errors.h>

#include <algorithm>

namespace tarvo {

std::optional<int> artworkFailureStatus(const std::exception_ptr &failure)
{
    return games::retroArtworkFailureStatus(failure);
}

GameArtwork::GameArtwork(QObject *parent)
    : QObject(parent)
    , m_decoded(std::make_shared<games::RetroArtworkDecodedImages>())
{
}

// Cancelling the flow first lets a setUp() still waiting on its factory see an invalid ticket and
// dispose of the parts itself. Both listeners capture this, so they are removed before the object
// goes; the gate is shared and may outlive it. A listener id of -1 means none was registered.
GameArtwork::~GameArtwork()
{
    m_flow.cancel();
    m_prefetch.reset();
    if (auto gate = this->gate(); gate && m_gateListener >= 0)
        gate->removeListener(m_gateListener);
    if (m_parts.source) {
        if (m_snapshotListener >= 0)
            m_parts.source->removeSnapshotListener(m_snapshotListener);
        m_parts.source->dispose();
    }
    if (m_parts.transport)
        m_parts.transport->dispose();
}

void GameArtwork::start(GamesScreenServices *services, const QString &libraryId, const QString &systemId)
{
    m_services = services;
    m_libraryId = libraryId;
    // The gate is read through m_services, so that member has to be set before this point.
    if (auto gate = this->gate()) {
        m_wasOpen = gate->isOpen();
        m_gateListener = gate->addListener([this] { activityChanged(); });
    }
    if (!services || !services->artwork) {
        m_setup = Setup::unavailable;
        bump();
        return;
    }
    runDetached(setUp(m_flow.start(this), libraryId, systemId), games::lcGames, "setting up a games page's artwork");
}

QCoro::Task<void> GameArtwork::setUp(FlowTicket ticket, QString libraryId, QString systemId)
{
    // The factory is copied into the coroutine frame, so it stays alive through the await even if
    // the services object does not.
    const auto make = m_services->artwork;
    RetroArtworkParts parts;
    try {
        parts = co_await make(!systemId.isEmpty());
    } catch (const std::exception &e) {
        // Without the byte cache the page shows the plugin's thumbnails as the other images.
        qCWarning(games::lcGames).noquote() << "[GameArtwork] Retro artwork is not available: " << e.what();
    }
    // At this point the new parts belong to nobody else, so an abandoned set-up has to dispose of
    // them here. Members must not be touched past this check, as the object may be gone.
    if (!ticket.valid()) {
        if (parts.source)
            parts.source->dispose();
        if (parts.transport)
            parts.transport->dispose();
        co_return;
    }
    m_parts = parts;
    if (!m_parts.transport) {
        m_setup = Setup::unavailable;
        bump();
        co_return;
    }
    m_setup = Setup::ready;
    // A transport without a source is a complete set-up: sourceFor() can still serve the fixed box
    // art.
    if (!m_parts.source) {
        bump();
        co_return;
    }
    if (m_parts.source->protocol() == games::RetroArtworkProtocol::legacy && m_services->fetchThumbnail)
        m_prefetch = std::make_unique<games::LegacyArtworkPrefetch>(m_parts.source, m_services->fetchThumbnail);
    // A manifest snapshot forces the band out again because the row is usually unchanged and would
    // otherwise be skipped.
    m_snapshotListener = m_parts.source->addSnapshotListener([this] {
        bump();
        if (m_parts.source && m_parts.source->protocol() == games::RetroArtworkProtocol::manifest)
            schedulePriority(m_lastFocus, m_lastColumns, m_lastCentre, m_lastRowExtent, true);
    });
    // If the page became inactive during the await, activityChanged() had no source to tell, so
    // the source hears of it now.
    if (!active())
        m_parts.source->onRouteCovered();
    // The local pointer keeps the source alive while the refresh runs, even if the destructor
    // drops m_parts meanwhile.
    const std::shared_ptr<games::RetroArtworkDataSource> source = m_parts.source;
    try {
        co_await source->refreshSystem(libraryId, systemId);
    } catch (const std::exception &e) {
        qCWarning(games::lcGames).noquote() << "[GameSystemScreen] Failed to refresh artwork manifest: " << e.what();
    }
    if (!ticket.valid())
        co_return;
    bump();
    schedulePriority(m_lastFocus, m_lastColumns, m_lastCentre, m_lastRowExtent, true);
}

void GameArtwork::setFixedArtwork(QHash<QString, GameArtworkDescriptor> descriptors)
{
    m_fixed = std::move(descriptors);
    bump();
}

bool GameArtwork::active() const
{
    const auto gate = this->gate();
    return (!gate || gate->isOpen()) && !m_routeCovered;
}

void GameArtwork::followRoute(RoutePage *route)
{
    disconnect(m_routeConnection);
    m_routeShown = false;
    if (!route)
        return;
    const auto follow = [this, route] {
        // A page never shown yet (still opening, or not routed) is not covered.
        m_routeShown = m_routeShown || route->isActive();
        setRouteCovered(m_routeShown && !route->isActive() && !route->isClosed());
    };
    m_routeConnection = connect(route, &RoutePage::activeChanged, this, follow);
    follow();
}

// Sets the covered flag and lets activityChanged() work out whether anything follows. If the gate
// is already closed, covering the page changes nothing more, since active() was false before.
void GameArtwork::setRouteCovered(bool covered)
{
    if (m_routeCovered == covered)
        return;
    m_routeCovered = covered;
    activityChanged();
}

std::shared_ptr<games::RetroArtworkActivityGate> GameArtwork::gate() const
{
    return m_services ? m_services->gate : nullptr;
}

std::shared_ptr<Clock> GameArtwork::clock() const
{
    return m_services && m_services->clock ? m_services->clock : Clock::system();
}

std::optional<games::RetroArtworkSource> GameArtwork::sourceFor(const QString &gameId, const QString &role) const
{
    if (m_setup != Setup::ready || gameId.isEmpty() || m_routeCovered)
        return std::nullopt;
    // Fixed descriptors apply to box art alone and win over the data source. A malformed one
    // yields no source at all instead of falling through to the data source.
    if (const auto fixed = m_fixed.constFind(gameId); fixed != m_fixed.cend() && role == QLatin1String("boxart")) {
        try {
            return games::RetroArtworkSource::fromDescriptor(*fixed, gameId, m_libraryId, role, m_parts.serverIdentity);
        } catch (const FormatError &e) {
            qCDebug(games::lcGames) << "a preview's artwork address is malformed:" << e.what();
            return std::nullopt;
        }
    }
    if (!m_parts.source)
        return std::nullopt;
    const auto reference = m_parts.source->imageFor(gameId, role);
    return reference ? reference->source : std::nullopt;
}

QString GameArtwork::addressFor(const QString &gameId, const QString &role, const QString &fallback) const
{
    // The fallback is meant for pages without artwork services, so it is returned even while the
    // page is inactive. In the other states an empty string means there is nothing to show now.
    if (m_setup == Setup::unavailable)
        return fallback;
    if (m_setup != Setup::ready || !active() || !m_parts.source || gameId.isEmpty())
        return {};
    const auto reference = m_parts.source->imageFor(gameId, role);
    return reference && reference->url ? *reference->url : QString();
}

int GameArtwork::artworkStep(const QString &gameId, const QStringList &roles, const QStringList &fallbacks,
                             int from) const
{
    const int count = int(roles.size());
    // With roles snap, title and boxart where only title has artwork, starting at 0 gives 1, and
    // starting at 2 gives 3, the end of the chain. A negative start counts as 0, and a fallback
    // list shorter than the roles supplies empty strings.
    for (int step = std::max(0, from); step < count; ++step) {
        const QString &role = roles.at(step);
        if (sourceFor(gameId, role) || !addressFor(gameId, role, fallbacks.value(step)).isEmpty())
            return step;
    }
    return count;
}

void GameArtwork::reportLoaded(const QString &gameId, const QString &role)
{
    if (m_parts.source)
        m_parts.source->reportImageLoaded(gameId, role);
}

void GameArtwork::reportFailure(const QString &gameId, std::optional<int> status, const QString &role)
{
    if (m_parts.source)
        m_parts.source->reportImageFailure(gameId, status, role);
}

void GameArtwork::setGames(QStringList gameIds)
{
    if (gameIds == m_games)
        return;
    m_games = std::move(gameIds);
    // Forgetting the planned row makes the same row number count as new, because it now holds
    // other games.
    m_plannedRow.reset();
    schedulePriority(m_lastFocus, m_lastColumns, m_lastCentre, m_lastRowExtent);
}

void GameArtwork::schedulePriority(int focusedIndex, int columns, double viewportCentre, double rowExtent, bool force)
{
    // The arguments are stored before the early return so that setUp(), setGames() and
    // activityChanged() can replay them later.
    m_lastFocus = focusedIndex;
    m_lastColumns = columns;
    m_lastCentre = viewportCentre;
    m_lastRowExtent = rowExtent;
    if (!m_parts.source || columns <= 0 || m_games.isEmpty() || !active())
        return;
    const int count = int(m_games.size());
    // An explicit focus wins over the viewport centre. The clamp covers a focus left over from a
    // longer list: index 12 with 10 games becomes 9.
    const int index = std::clamp(focusedIndex >= 0 ? focusedIndex : games::artworkCentredIndex(count, columns, viewportCentre, rowExtent),
                                 0, count - 1);
    // With 5 columns, moving from index 12 to 14 stays in row 2 and sends nothing, while index 15
    // starts row 3 and sends a new band.
    const int row = index / columns;
    if (!force && m_plannedRow == row)
        return;
    m_plannedRow = row;
    // The counter goes out with the band, so later submissions carry higher numbers.
    ++m_bands;
    const QStringList band = games::artworkPriorityBand(m_games, index, columns);
    runDetached(m_parts.source->submitActiveBandPriority(band, m_bands), games::lcGames,
                "sending the games in view as artwork priority");
    if (m_prefetch)
        m_prefetch->submit(band);
}

int GameArtwork::thumbnailsFetching() const { return m_prefetch ? m_prefetch->running() : 0; }

void GameArtwork::activityChanged()
{
    const bool open = active();
    // Compares the combined state, so a gate that closes while the page is already covered causes
    // no second round of cancelling.
    if (open == m_wasOpen)
        return;
    m_wasOpen = open;
    if (!open) {
        m_plannedRow.reset();
        if (m_parts.source)
            m_parts.source->onRouteCovered();
        if (m_parts.transport)
            m_parts.transport->cancelAll();
        if (m_prefetch)
            m_prefetch->stop();
        // Drops the page's decoded images while it is inactive.
        m_decoded->clear();
    } else if (m_parts.source) {
        m_parts.source->onRouteReentered();
        // Forced, because the source has to receive the band again even if the focus never moved.
        schedulePriority(m_lastFocus, m_lastColumns, m_lastCentre, m_lastRowExtent, true);
    }
    emit activeChanged();
    bump();
}

void GameArtwork::bump()
{
    ++m_revision;
    emit revisionChanged();
}

} // namespace tarvo
