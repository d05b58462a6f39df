#pragma once

// What the games screens ask of the signed-in server's games plugin, as
// typed records: a library's system cards, a system's browser, a game's
// detail, its system's games and saved state, a player choice, box-art
// addresses.

#include "data/games/game_browse.h"
#include "data/games/game_detail_rules.h"

#include <server_core/models/games.h>

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class AppLocalizations;
class Clock;
class GamesApi;

namespace games {

class EmulatorPageSession;
class GameBackendDecision;
struct EmulatorGameRequest;

struct GameSystemPreview {
    QString key;      // the game id, or "<system id>:<panel>" without one
    QString imageUrl; // empty: the fallback tile
    QString gameId;   // empty without a game
    std::optional<GameArtworkDescriptor> artwork; // a renderable descriptor only
};

struct GameSystemCardRecord {
    QString id;
    QString name;
    qint64 gameCount = 0;
    QList<GameSystemPreview> previews; // always four
};

class GamesSource {
public:
    explicit GamesSource(std::shared_ptr<GamesApi> api);

    // Four previews per system: the server's renderable panels with a game
    // id show that game's box art, the rest a tile of their own.
    QCoro::Task<QList<GameSystemCardRecord>> systemCards(QString libraryId);
    std::unique_ptr<GameSystemBrowseViewModel> browser(const QString &libraryId, const QString &systemId,
                                                       std::optional<QString> systemName, std::shared_ptr<Clock> clock);
    QCoro::Task<std::optional<GameDetail>> game(QString libraryId, QString gameId);
    QCoro::Task<QList<GameSummary>> games(QString libraryId, QString systemId);
    // The game's saved state under its current key (older keys migrated);
    // without the decision, under the web player's key.
    QCoro::Task<std::optional<QByteArray>> savedState(GameDetail detail, std::shared_ptr<GameBackendDecision> backend);
    QCoro::Task<CoreChoiceOutcome> choosePlayer(QString libraryId, QString gameId, CoreSelection selection,
                                                FlowTicket ticket, std::function<void(const GameDetail &)> applied);
    // The plugin's thumbnail address of a role without its token: the artwork
    // pipeline sends the session's authorization to its own server instead.
    // One game in the plugin's emulator web page, on this server.
    std::unique_ptr<EmulatorPageSession> emulatorSession(EmulatorGameRequest request, const GameBackendDecision &backend,
                                                         std::shared_ptr<Clock> clock, const AppLocalizations &l10n,
                                                         std::function<QVariantList()> devices) const;
    QString artworkUrl(const QString &libraryId, const QString &gameId, const QString &role = QStringLiteral("boxart")) const;

private:
    std::shared_ptr<GamesApi> m_api;
};

} // namespace games
} // namespace tarvo
