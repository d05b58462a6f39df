#pragma once

#include "server_core/models/games.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tarvo {

// The companion plugin's games library under "/Velkora/Games/", alike on both
// server kinds. URLs it hands out for loading outside the transport (ROM,
// BIOS, save, thumbnail, emulator page) carry the access token in their
// query: never log them or key a cache with them unmasked (see
// maskSecretsInUrl / stripSecretsFromUrl).
class GamesApi {
public:
    // Bytes received so far and the total (-1 when unknown).
    using Progress = std::function<void(qint64 received, qint64 total)>;

    virtual ~GamesApi() = default;

    virtual QCoro::Task<QList<GameLibrary>> getLibraries() = 0;
    virtual QCoro::Task<QList<GameSystem>> getSystems(QString libraryId) = 0;
    virtual QCoro::Task<QList<GameSummary>> getGames(QString libraryId, std::optional<QString> systemId = std::nullopt) = 0;
    // Nothing when the answer is not an object.
    virtual QCoro::Task<std::optional<GameDetail>> getGame(QString libraryId, QString gameId) = 0;
    // Nothing on 404 or an answer that is not an object.
    virtual QCoro::Task<std::optional<GameArtworkCapabilities>> getArtworkCapabilities() = 0;

    // Save data of a kind ("state", or "settings"); nothing on 404.
    virtual QCoro::Task<std::optional<QByteArray>> getSave(QString saveId, QString kind = QStringLiteral("state")) = 0;
    virtual QCoro::Task<void> putSave(QString saveId, QByteArray bytes, QString kind = QStringLiteral("state")) = 0;

    // Downloads into the file (replaced only when the download completed).
    virtual QCoro::Task<void> downloadRom(QString libraryId, QString gameId, QString destinationPath,
                                          Progress progress = {}) = 0;
    virtual QCoro::Task<void> downloadBios(QString libraryId, QString biosId, QString destinationPath) = 0;

    // Artwork of a system, requested under a caller's key so that the caller
    // can cancel all of its requests at once. Nothing on 304 (not modified)
    // or an answer that is not an object.
    virtual QCoro::Task<std::optional<GameArtworkManifest>> getArtworkManifest(
        QString libraryId, QString requestKey, std::optional<QString> knownGeneration, QString systemId) = 0;
    virtual QCoro::Task<void> submitArtworkPriority(QString libraryId, GameArtworkPriorityRequest request,
                                                    QString requestKey) = 0;
    // Cancels every open artwork request of the key; they fail with the
    // cancellation error.
    virtual void cancelArtworkRequests(const QString &requestKey) = 0;

    // The game detail after the change, or nothing when the answer is not an object.
    virtual QCoro::Task<std::optional<GameDetail>> setGameCoreOverride(QString libraryId, QString gameId,
                                                                       std::optional<QString> core) = 0;
    virtual QCoro::Task<std::optional<GameDetail>> setGameBackendOverride(QString libraryId, QString gameId,
                                                                          std::optional<QString> backend) = 0;

    virtual QString thumbUrl(const QString &gameId, const QString &artType, const QString &libraryId) const = 0;
    // The in-browser emulator page for a game.
    virtual QString playerUrl(const QString &libraryId, const QString &gameId, const QString &core,
                              const std::optional<QString> &romFileName, const std::optional<QString> &biosId,
                              const std::optional<QString> &displayName, bool savesEnabled,
                              const QString &saveId) const = 0;
};

} // namespace tarvo
