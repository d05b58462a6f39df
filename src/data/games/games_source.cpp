/*
 * Answers the games screens' questions by forwarding them to one shared GamesApi and shaping the
 * results into the records and objects those screens use. Plain queries pass straight through;
 * system cards, saved states and player choices add rules of their own. The coroutines copy the
 * shared pointer into their frame before the first await, so a request under way keeps the API
 * alive even when this object is destroyed meanwhile.
 */
#include "data/games/games_source.h"

#include "data/games/emulator/emulator_page_session.h"
#include "data/games/game_cores.h"

#include <server_core/api/games_api.h>
#include <server_core/secret_masking.h>

namespace tarvo::games {

GamesSource::GamesSource(std::shared_ptr<GamesApi> api)
    : m_api(std::move(api))
{
}

QString GamesSource::artworkUrl(const QString &libraryId, const QString &gameId, const QString &role) const
{
    // An empty address means the API has none for this role; it is passed on as empty, which a
    // card preview shows as its fallback tile.
    const QString url = m_api->thumbUrl(gameId, role, libraryId);
    return url.isEmpty() ? QString() : stripSecretsFromUrl(url);
}

QCoro::Task<QList<GameSystemCardRecord>> GamesSource::systemCards(QString libraryId)
{
    const std::shared_ptr<GamesApi> api = m_api;
    const QList<GameSystem> systems = co_await api->getSystems(libraryId);
    QList<GameSystemCardRecord> out;
    for (const GameSystem &system : systems) {
        GameSystemCardRecord card{system.id, system.name, system.gameCount, {}};
        // The loop runs to four whatever the server sent: missing panels still yield a preview and
        // a fifth panel is ignored. With one panel for system "snes", entries 1 to 3 get the keys
        // "snes:1" to "snes:3".
        for (int i = 0; i < 4; ++i) {
            const GameSystemPreviewPanel *panel = system.previewArtwork && i < system.previewArtwork->panels.size()
                ? &system.previewArtwork->panels.at(i)
                : nullptr;
            const QString gameId = panel ? panel->gameId : QString();
            // A panel with a game id but no renderable artwork keeps that id as key and gameId,
            // and only loses its image address and descriptor.
            const bool renderable = panel && !gameId.isEmpty() && panel->artwork.isRenderable();
            card.previews.append({gameId.isEmpty() ? system.id + QLatin1Char(':') + QString::number(i) : gameId,
                                  renderable ? artworkUrl(libraryId, gameId) : QString(), gameId,
                                  renderable ? std::optional(panel->artwork) : std::nullopt});
        }
        out.append(std::move(card));
    }
    co_return out;
}

std::unique_ptr<GameSystemBrowseViewModel> GamesSource::browser(const QString &libraryId, const QString &systemId,
                                                                std::optional<QString> systemName,
                                                                std::shared_ptr<Clock> clock)
{
    return std::make_unique<GameSystemBrowseViewModel>(
        GameSystemBrowseViewModel::Collaborators{m_api, std::move(clock), libraryId, systemId, std::move(systemName)});
}

QCoro::Task<std::optional<GameDetail>> GamesSource::game(QString libraryId, QString gameId)
{
    const std::shared_ptr<GamesApi> api = m_api;
    co_return co_await api->getGame(libraryId, gameId);
}

QCoro::Task<QList<GameSummary>> GamesSource::games(QString libraryId, QString systemId)
{
    const std::shared_ptr<GamesApi> api = m_api;
    co_return co_await api->getGames(libraryId, systemId);
}

QCoro::Task<std::optional<QByteArray>> GamesSource::savedState(GameDetail detail, std::shared_ptr<GameBackendDecision> backend)
{
    const std::shared_ptr<GamesApi> api = m_api;
    // The decision object is held by value in the frame, so it outlives the await. Without one,
    // the key is built with the override flag false and nothing is migrated.
    if (backend)
        co_return co_await backend->loadGameStateWithMigration(*api, detail.id, detail.core, usesEmulatorJsOverride(detail));
    co_return co_await api->getSave(gameStateKeyFor(detail.id, detail.core, false));
}

QCoro::Task<CoreChoiceOutcome> GamesSource::choosePlayer(QString libraryId, QString gameId, CoreSelection selection,
                                                         FlowTicket ticket, std::function<void(const GameDetail &)> applied)
{
    const std::shared_ptr<GamesApi> api = m_api;
    // The callee gets the API by reference, so this coroutine must stay suspended around it: its
    // frame owns the share that keeps the reference valid.
    co_return co_await applyCoreSelection(*api, libraryId, gameId, selection, ticket, std::move(applied));
}

std::unique_ptr<EmulatorPageSession> GamesSource::emulatorSession(EmulatorGameRequest request,
                                                                  const GameBackendDecision &backend,
                                                                  std::shared_ptr<Clock> clock,
                                                                  const AppLocalizations &l10n,
                                                                  std::function<QVariantList()> devices) const
{
    // The session gets a plain pointer to the API, which does not by itself extend the API's
    // lifetime.
    return std::make_unique<EmulatorPageSession>(std::move(request), m_api.get(), backend, std::move(clock), l10n,
                                                 std::move(devices));
}

} // namespace tarvo::games
