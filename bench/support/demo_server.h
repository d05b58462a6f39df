#pragma once

// The loopback fake server of the benchmarks, on a thread of its own, with
// the demo user signed in.

#include <fakes/fake_media_server.h>
#include <fakes/threaded_fake_server.h>

#include <QString>

#include <optional>

namespace tarvo::bench {

struct DemoServer {
    QString baseUrl;
    QString origin;
    QString serverId;
    QString userId;
    QString token;
    QString movieId; // the first film of the demo library
};

// Starts the server on 127.0.0.1; none when it could not listen.
inline std::optional<DemoServer> startDemoServer(tarvo::test::ThreadedFakeServer &host)
{
    if (!host.start())
        return std::nullopt;
    std::optional<DemoServer> demo;
    host.run([&]() {
        tarvo::test::FakeMediaServer &server = host.server();
        const QStringList movies = server.itemIds(QStringLiteral("Movie"));
        if (movies.isEmpty())
            return;
        const QString user = server.demoUserId();
        demo = DemoServer{server.baseUrl(), server.origin(), server.serverId(), user, server.issueToken(user),
                          movies.first()};
    });
    return demo;
}

} // namespace tarvo::bench
