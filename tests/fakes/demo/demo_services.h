#pragma once

// What the demo server adds around its library so that every feature of the
// application has a server side: the realtime socket (keep-alive, the
// sessions of the open sockets as controllable sessions with remote-control
// commands passed on, user-data and library messages, SyncPlay group
// frames), Quick Connect codes approved by themselves after a few seconds,
// the companion plugin (settings profiles pushed by one instance and
// announced to the others, messages) and the request service with its
// discover pages, requests, issues and approvals, on the server's own origin,
// and live TV: channels over the demo clips, a guide, recordings and timers.

#include "fakes/fake_syncplay_hub.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>

namespace tarvo::test {

class FakeAdminServer;
class FakeMediaServer;
class FakeSeerrService;
class FakeSocketEndpoint;

class DemoServices : public QObject {
    Q_OBJECT

public:
    // How long a Quick Connect code waits before it is approved (as the
    // demo user, as if from another device).
    static constexpr int kQuickConnectApprovalMs = 4000;

    // `mediaDir`: the demo's data folder, where the channels' and
    // recordings' clips are linked; empty: none are linked.
    DemoServices(FakeMediaServer &server, FakeAdminServer &admin, QString mediaDir, QObject *parent = nullptr);
    ~DemoServices() override;

    // Tells every open socket that these items were added.
    void announceItemsAdded(const QStringList &ids);
    FakeSocketEndpoint &socket() { return *m_socket; }

private:
    void installLiveTv();
    void installPlugin();
    void installRequests();
    void installCollectionAndServers(FakeSeerrService &service);
    void installHeldSeries(FakeSeerrService &service);
    void installAdministration();
    // Reads the requests that arrived since the last look (SyncPlay, user
    // data, Quick Connect, settings pushes); the log is then emptied, so a
    // demo that runs for days keeps no request history.
    void pump();
    void sendUserData(const QString &userId, const QString &itemId);

    FakeMediaServer &m_server;
    FakeAdminServer &m_admin;
    QString m_mediaDir;
    std::unique_ptr<FakeSocketEndpoint> m_socket;
    std::unique_ptr<FakeSeerrService> m_requests;
    FakeSyncPlayHub m_syncPlay;
    QTimer m_pump;
    QTimer m_streamKeepAlive;
};

} // namespace tarvo::test
