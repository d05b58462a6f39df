#pragma once

// A signed-in client of either kind whose every request is answered, in the
// same process, with the bytes a fuzz input holds: for targets that feed a
// server answer through the code that really receives it.
#include "fakes/fake_http_adapter.h"
#include "server_core/device_info.h"
#include "server_core/http_client.h"
#include "server_core/slot_limited_adapter.h"
#include "server_emby/emby_media_server_client.h"
#include "server_jellyfin/jellyfin_media_server_client.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <memory>

namespace tarvo::fuzz {

inline const QString kAnsweringBase = QStringLiteral("http://127.0.0.1:8096");

// The application object the clients' event loop needs, made once.
inline void ensureApplication(const char *name)
{
    static int argc = 1;
    static char *argv[] = {const_cast<char *>(name), nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
    // Thousands of answers: their log lines would cost more than the checks.
    QLoggingCategory::setFilterRules(QStringLiteral("tarvotv.*=false"));
}

struct AnsweringClient {
    std::shared_ptr<MediaServerClient> client;
    std::shared_ptr<FakeHttpAdapter> adapter = std::make_shared<FakeHttpAdapter>();
    QByteArray body;

    explicit AnsweringClient(ServerType type)
    {
        const DeviceInfo device{QStringLiteral("dev-1"), QStringLiteral("Fuzz PC"), QStringLiteral("TarvoTV"),
                                QStringLiteral("0.1.0")};
        if (type == ServerType::jellyfin) {
            auto c = std::make_shared<JellyfinMediaServerClient>(kAnsweringBase, device);
            c->http().setAdapter(std::make_shared<SlotLimitedAdapter>(adapter));
            client = c;
        } else {
            auto c = std::make_shared<EmbyMediaServerClient>(kAnsweringBase, device);
            c->http().setAdapter(std::make_shared<SlotLimitedAdapter>(adapter));
            client = c;
        }
        client->setAccessToken(QStringLiteral("fuzz-token"));
        client->setUserId(QStringLiteral("u1"));
        adapter->setHandler([this](const RequestOptions &) {
            return FakeHttpAdapter::text(body, 200, "application/json");
        });
    }
    void answerWith(const std::uint8_t *data, std::size_t size)
    {
        body = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
        adapter->clearRequests();
    }
};

} // namespace tarvo::fuzz
