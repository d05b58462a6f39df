#pragma once

#include "server_core/api/games_api.h"
#include "server_core/server_client_core.h"
#include "server_core/server_type.h"

#include <map>
#include <memory>

namespace tarvo {

class CancelToken;
class HttpClient;

// The games binding of the companion plugin, made by the clients of both
// kinds; only the name of the token query differs ("ApiKey" on Jellyfin,
// "api_key" on Emby).
class QuorvaneGamesApi : public GamesApi {
public:
    static constexpr const char *kCancelReason = "Retro artwork activity was blocked";

    QuorvaneGamesApi(std::shared_ptr<HttpClient> http, BaseUrlSupplier baseUrl, TokenSupplier token, ServerType serverType);
    ~QuorvaneGamesApi() override;

    QCoro::Task<QList<GameLibrary>> getLibraries() override;
    QCoro::Task<QList<GameSystem>> getSystems(QString libraryId) override;
    QCoro::Task<QList<GameSummary>> getGames(QString libraryId, std::optional<QString> systemId) override;
    QCoro::Task<std::optional<GameDetail>> getGame(QString libraryId, QString gameId) override;
    QCoro::Task<std::optional<GameArtworkCapabilities>> getArtworkCapabilities() override;
    QCoro::Task<std::optional<QByteArray>> getSave(QString saveId, QString kind) override;
    QCoro::Task<void> putSave(QString saveId, QByteArray bytes, QString kind) override;
    QCoro::Task<void> downloadRom(QString libraryId, QString gameId, QString destinationPath, Progress progress) override;
    QCoro::Task<void> downloadBios(QString libraryId, QString biosId, QString destinationPath) override;
    QCoro::Task<std::optional<GameArtworkManifest>> getArtworkManifest(QString libraryId, QString requestKey,
                                                                       std::optional<QString> knownGeneration,
                                                                       QString systemId) override;
    QCoro::Task<void> submitArtworkPriority(QString libraryId, GameArtworkPriorityRequest request,
                                            QString requestKey) override;
    void cancelArtworkRequests(const QString &requestKey) override;
    QCoro::Task<std::optional<GameDetail>> setGameCoreOverride(QString libraryId, QString gameId,
                                                               std::optional<QString> core) override;
    QCoro::Task<std::optional<GameDetail>> setGameBackendOverride(QString libraryId, QString gameId,
                                                                  std::optional<QString> backend) override;
    QString thumbUrl(const QString &gameId, const QString &artType, const QString &libraryId) const override;
    QString playerUrl(const QString &libraryId, const QString &gameId, const QString &core,
                      const std::optional<QString> &romFileName, const std::optional<QString> &biosId,
                      const std::optional<QString> &displayName, bool savesEnabled,
                      const QString &saveId) const override;

    // The pieces of the handed-out URLs.
    QString romUrl(const QString &libraryId, const QString &gameId, const std::optional<QString> &fileName = {}) const;
    QString biosUrl(const QString &libraryId, const QString &biosId) const;
    // Keys with artwork requests in flight (tests).
    int openArtworkKeys() const;

    // The open artwork requests by key; shared with the requests in flight.
    struct ArtworkRegistry {
        std::map<QString, QList<std::shared_ptr<CancelToken>>> open;
        std::shared_ptr<CancelToken> begin(const QString &key);
        void end(const QString &key, const std::shared_ptr<CancelToken> &token);
    };

private:
    QString base() const;
    QString apiKeyQuery() const;
    QString withApiKey(const QString &url) const;

    std::shared_ptr<HttpClient> m_http;
    BaseUrlSupplier m_baseUrl;
    TokenSupplier m_token;
    ServerType m_serverType;
    std::shared_ptr<ArtworkRegistry> m_artwork;
};

// A query value as an HTML form writes it: UTF-8, a space as "+", everything
// but letters, digits and - . _ ~ as %XX.
QString formEncode(const QString &value);

} // namespace tarvo
