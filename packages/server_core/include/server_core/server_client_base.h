#pragma once

#include "server_core/media_server_client.h"
#include "server_core/server_client_core.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace tarvo {

class HttpClient;

// What both client kinds share: the connection with its session state, and
// the sub-interfaces whose requests are the same on both kinds (playback,
// sessions, system, live TV, instant mixes, the client log, games). A kind
// adds its own sub-interfaces, each created on first use.
class ServerClientBase : public MediaServerClient {
public:
    ~ServerClientBase() override;

    QString baseUrl() const final;
    ServerType serverType() const final;
    const DeviceInfo &deviceInfo() const final;
    std::optional<QString> accessToken() const final;
    void setAccessToken(std::optional<QString> token) final;
    std::optional<QString> userId() const final;
    void setUserId(std::optional<QString> userId) final;

    PlaybackApi &playbackApi() final;
    SessionApi &sessionApi() final;
    SystemApi &systemApi() final;
    LiveTvApi &liveTvApi() final;
    InstantMixApi &instantMixApi() final;
    ClientLogApi &clientLogApi() final;
    GamesApi &gamesApi() final;

    void dispose() final;

    // The transport, for components that make their own requests to this server.
    HttpClient &http();
    const std::shared_ptr<HttpClient> &httpShared() const;
    ServerClientCore &core() { return m_core; }

protected:
    // Where the kind's server takes the client log document, and as what.
    struct ClientLogRoute {
        QString path;
        QByteArray contentType;
    };

    ServerClientBase(ServerType type, QString baseUrl, DeviceInfo deviceInfo, Milliseconds receiveTimeout,
                     QByteArray pinnedCertificateSha256, ClientLogRoute clientLog);

    // The sub-interface in the slot, made on first use.
    template <typename T, typename Make>
    static T &lazy(std::unique_ptr<T> &slot, Make make)
    {
        if (!slot)
            slot = make();
        return *slot;
    }

    ServerClientCore m_core;

private:
    struct SharedSlots;
    std::unique_ptr<SharedSlots> m_shared;
    ClientLogRoute m_clientLog;
};

} // namespace tarvo
