#pragma once

#include "fakes/fake_media_server.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <memory>
#include <utility>

namespace tarvo::test {

// A fake media server on a thread of its own, for programs that time the
// client: the client's cost then shows apart from the server's. Every call
// into the server goes to its thread and waits for the answer there.
class ThreadedFakeServer {
public:
    ThreadedFakeServer()
    {
        m_thread.setObjectName(QStringLiteral("fake-server"));
        m_anchor.moveToThread(&m_thread);
        m_thread.start();
    }
    ~ThreadedFakeServer()
    {
        run([this]() { m_server.reset(); });
        m_thread.quit();
        m_thread.wait();
    }
    ThreadedFakeServer(const ThreadedFakeServer &) = delete;
    ThreadedFakeServer &operator=(const ThreadedFakeServer &) = delete;

    // Runs f on the server's thread and waits until it is done.
    template <typename F>
    void run(F &&f)
    {
        QMetaObject::invokeMethod(&m_anchor, std::forward<F>(f), Qt::BlockingQueuedConnection);
    }

    // Starts the server on 127.0.0.1 with a port of the system's choice;
    // false when it could not listen.
    bool start(FakeMediaServerOptions options = {})
    {
        bool ok = false;
        run([&]() {
            m_server = std::make_unique<FakeMediaServer>(std::move(options));
            ok = m_server->start(0);
        });
        return ok;
    }

    // The server itself: only to be touched inside run().
    FakeMediaServer &server() { return *m_server; }

    // The request log grows with every request.
    void clearLog()
    {
        run([this]() { m_server->http().clearRequests(); });
    }

private:
    QThread m_thread;
    QObject m_anchor;
    std::unique_ptr<FakeMediaServer> m_server;
};

} // namespace tarvo::test
