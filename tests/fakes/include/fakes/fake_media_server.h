#pragma once

#include "fakes/fake_detail_routes.h"
#include "fakes/fake_content_plugin.h"
#include "fakes/fake_http_server.h"
#include "fakes/fake_live_tv.h"
#include "fakes/fake_player_media.h"

#include <QObject>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>
#include <memory>

namespace tarvo::test {

// A wide placeholder logo (3:1, transparent ground) as servers keep them,
// its colours from `seed`.
QByteArray placeholderLogoPng(const QString &seed, int width);

enum class FakeFlavour { jellyfin, emby };

struct FakeMediaServerOptions {
    FakeFlavour flavour = FakeFlavour::jellyfin;
    // Emby only: serve the REST interface under "/emby" alone (the probe's
    // first path then answers 404).
    bool embyPrefixOnly = false;
    // Folder with "<item id>.<ext>" media files served by the stream routes.
    QString mediaDir;
    // The sign-in of the demo user.
    QString userName = QStringLiteral("demo");
    QString password = QStringLiteral("demo");
    // The name the server gives itself; empty keeps the library's.
    QString serverName;
    // The id the server and its items report; empty keeps the library's.
    QString serverId;
};

// An open socket of a client, as the server's WebSocket endpoint knows it.
struct FakeLiveSocket {
    int id = 0;
    QString token;
    QString deviceId; // from the socket's address; empty where it has none
};

// A remote-control command posted to a live session, as the server passed
// it on: the frame sent to the session's socket, and where its parameters
// arrived ("query", "body", or "path" when the path alone names it).
struct FakeSessionCommand {
    QString sessionId;
    QString frame;
    QString form;
};

// A playback report the server received.
struct FakePlaybackReport {
    QString kind; // "start", "progress" or "stopped"
    QString userId;
    QByteArray body;
};

// A fake Jellyfin or Emby server on 127.0.0.1 serving the demo library from
// data/demo_library.json: public information, sign-in by name and Quick
// Connect, users, views, items with paging, single items, seasons and episodes,
// resume, next up, latest, images, playback information, streams and playback
// reports (the positions reported become the items' user data, as a server
// keeps them). Route templates are spelt as in the servers' API descriptions.
// Faults, latency and extra routes go through http().
class FakeMediaServer : public QObject {
    Q_OBJECT

public:
    explicit FakeMediaServer(FakeMediaServerOptions options = {}, QObject *parent = nullptr);
    ~FakeMediaServer() override;

    bool start(quint16 port = 0);
    bool startTls(const SelfSignedCertificate &certificate, quint16 port = 0);

    FakeHttpServer &http() { return *m_http; }
    FakeFlavour flavour() const { return m_options.flavour; }
    // Origin, plus "/emby" for an Emby server served under that prefix only.
    QString baseUrl() const;
    QString origin() const { return m_http->origin(); }

    QString serverId() const;
    QString serverName() const;
    QString demoUserId() const;
    // A valid access token for a user, as if the user had signed in.
    QString issueToken(const QString &userId);
    // The server came back without its sessions: every token issued so far
    // is refused from now on (a new sign-in gets a new one).
    void revokeTokens();
    // A user that "/Users/Public" does not list (signed in by issueToken);
    // answers its id.
    QString addHiddenUser(const QString &name);
    // Sets keys of a user's policy ("IsAdministrator", "EnableSubtitleManagement", ...).
    void mergeUserPolicy(const QString &userName, const nlohmann::json &policy);
    // Approves a pending Quick Connect request as if from another device.
    bool approveQuickConnect(const QString &code, const QString &userId = {});
    // The access token a request carries (its authorization header, a token
    // header or an "api_key" query), or empty.
    static QString tokenOfRequest(const FakeRequest &request);
    // The user a token was issued to, or empty.
    QString userForToken(const QString &token) const;
    // The name of the server's user with that id, or empty for none.
    QString userName(const QString &userId) const;
    // A user's data of an item as the server keeps it (null for an unknown item).
    nlohmann::json userData(const QString &userId, const QString &itemId) const;
    // The codes of Quick Connect requests not approved yet, oldest first.
    QStringList pendingQuickConnectCodes() const;
    // The client-log documents posted (Jellyfin), in order.
    QList<QByteArray> clientLogDocuments() const;
    // The user's portrait tag ("PrimaryImageTag"), as the user picker reads it.
    void setUserImageTag(const QString &userName, const QString &tag);

    const QList<FakePlaybackReport> &playbackReports() const { return m_reports; }
    // The library as served (items with their stored user data).
    const nlohmann::json &library() const;
    // Item ids by type, in library order.
    QStringList itemIds(const QString &type) const;
    // Whether protected routes demand a token (on by default).
    void setRequireAuth(bool require) { m_requireAuth = require; }
    bool requiresAuth() const { return m_requireAuth; }
    // The signed-in user a request's token belongs to, or empty; for routes
    // added from outside (administration, plugins).
    QString userForRequest(const FakeRequest &request) const;
    // What "/Sessions" lists (one fixed session of another device unless
    // set); commands to a session not listed then fail with 404.
    void setSessions(const nlohmann::json &sessions);
    // Sessions from live connections instead: "/Sessions" lists one session
    // per open socket (`sockets`, oldest first), described by what its token
    // told of its client (the authorization header's client, device and
    // device id), the capabilities it posted and its playback reports; the
    // filtered query keeps those the user may control (its own, or all for
    // an administrator or with "EnableRemoteControlOfOtherUsers"). A command
    // posted to a listed session goes to its socket through `send` as the
    // frame the server would send (404 when the session is not listed or its
    // socket is gone). On Emby the parameters of
    // a play or play-state command are taken from the query (any case) or
    // from a JSON body, and sessionCommands() says which arrived.
    void serveLiveSessions(std::function<QList<FakeLiveSocket>()> sockets,
                           std::function<bool(int socketId, const QString &frame)> send);
    // The session id "/Sessions" gives a live socket.
    static QString liveSessionId(int socketId);
    const QList<FakeSessionCommand> &sessionCommands() const { return m_sessionCommands; }
    // Adds items to the library, or replaces those with the same "Id"; an
    // item's "UserData" then replaces every user's stored user data of it.
    void putItems(const nlohmann::json &items);
    bool removeItem(const QString &id);
    // Adds a "Trailer" item whose one mp4 source is the media folder's clip
    // "<trailerId>.mp4" (h264 video, English aac audio), and makes it the
    // local trailer of every film and series.
    void giveTitlesLocalTrailer(const QString &trailerId);
    // The live TV channels "/LiveTv/Channels" lists (none unless set): each
    // an item map with "Id", "Name", "Type" "TvChannel", "ChannelNumber" and
    // optionally "CurrentProgram".
    void setLiveTvChannels(const nlohmann::json &channels);
    // A live TV library (a "livetv" collection folder in the views) with a
    // generated guide of `channels` channels from half an hour before the
    // present half hour for `hours` hours, three recordings, two timers (one
    // of a programme in two hours, one bare timer tomorrow) and a series timer.
    void installLiveTvLibrary(int channels = 24, int hours = 24);
    FakeLiveTv &liveTv() { return *m_liveTv; }
    // Makes the live TV channels playable items: each answers playback
    // information with one live source (its own live stream id, an endless
    // MPEG-TS stream of h264 video and aac audio) served from the media
    // folder's "<id>.ts" or "default.ts", at `bytesPerSecond` when above 0.
    void makeLiveChannelsPlayable(qint64 bytesPerSecond = 0);
    // The item as stored, or null.
    nlohmann::json storedItem(const QString &id) const;
    // Extras, lyrics, playlists and plugin play orders of the detail routes.
    FakeDetailData &detail() { return *m_detail; }
    // The answers of the companion plugin's content routes.
    FakeContentPlugin &contentPlugin() { return *m_contentPlugin; }
    // Trickplay sheets, thumbnail sets and remote subtitles of the player.
    FakePlayerMedia &playerMedia() { return *m_playerMedia; }

private:
    struct State;
    void installRoutes();
    // Extras, lyrics, deletion, playlist and collection edits, plugin orders.
    void installDetailRoutes();
    // Route groups of their own source files.
    void installContentPluginRoutes();
    void installPlayerMediaRoutes();
    void installLiveTvRoutes();
    // An item read: a downloaded subtitle appears after its reads.
    void noteItemRead(const QString &itemId);
    // The live sessions "/Sessions" lists, and a command passed on to one.
    nlohmann::json liveSessions(const std::optional<QString> &controllableByUserId) const;
    FakeResponse deliverToLiveSession(const QString &sessionId, const FakeRequest &request, const QString &userId);

    FakeMediaServerOptions m_options;
    std::unique_ptr<FakeHttpServer> m_http;
    std::unique_ptr<State> m_state;
    std::unique_ptr<FakeDetailData> m_detail;
    std::unique_ptr<FakeContentPlugin> m_contentPlugin;
    std::unique_ptr<FakePlayerMedia> m_playerMedia;
    std::unique_ptr<FakeLiveTv> m_liveTv;
    QList<FakePlaybackReport> m_reports;
    QList<FakeSessionCommand> m_sessionCommands;
    bool m_requireAuth = true;
};

} // namespace tarvo::test
