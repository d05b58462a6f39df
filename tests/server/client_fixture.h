/*
 * Builds a client of either server kind whose requests end in an in-process fake, so a test can
 * call the client and then read back what it sent. The fixture and the client's HTTP layer share
 * the same fake and the same clock, so scripting or moving them from the test is seen by the
 * client at once.
 */
#pragma once

#include "fakes/fake_clock.h"
#include "fakes/fake_http_adapter.h"
#include "server_core/device_info.h"
#include "server_core/http_client.h"
#include "server_core/media_server_client.h"
#include "server_core/slot_limited_adapter.h"
#include "server_emby/emby_media_server_client.h"
#include "server_jellyfin/jellyfin_media_server_client.h"

#include <memory>

// A client of either kind whose transport answers from an in-process handler.
struct ClientFixture {
    std::unique_ptr<tarvo::MediaServerClient> client;
    std::shared_ptr<tarvo::FakeHttpAdapter> fake;
    // The client's wall clock; it moves only when the test moves it.
    std::shared_ptr<tarvo::test::FakeClock> clock = std::make_shared<tarvo::test::FakeClock>(
        QDateTime::fromString(QStringLiteral("2026-01-01T12:00:00Z"), Qt::ISODate));

    static tarvo::DeviceInfo device()
    {
        return tarvo::DeviceInfo{QStringLiteral("dev-1"), QStringLiteral("Test PC"), QStringLiteral("TarvoTV for Windows"),
                                 QStringLiteral("0.1.0")};
    }

    static ClientFixture make(tarvo::ServerType type, const QString &base = QStringLiteral("http://127.0.0.1:8096"),
                              bool signedIn = true)
    {
        ClientFixture f;
        f.fake = std::make_shared<tarvo::FakeHttpAdapter>();
        if (type == tarvo::ServerType::jellyfin) {
            auto c = std::make_unique<tarvo::JellyfinMediaServerClient>(base, device());
            // The fake sits behind the slot limiter, so each request passes the limiter before the
            // fake records it. Adapter and clock are set on the concrete client, before it moves
            // into the base pointer.
            c->http().setAdapter(std::make_shared<tarvo::SlotLimitedAdapter>(f.fake));
            c->http().setClock(f.clock);
            f.client = std::move(c);
        } else {
            auto c = std::make_unique<tarvo::EmbyMediaServerClient>(base, device());
            c->http().setAdapter(std::make_shared<tarvo::SlotLimitedAdapter>(f.fake));
            c->http().setClock(f.clock);
            f.client = std::move(c);
        }
        if (signedIn) {
            f.client->setAccessToken(QStringLiteral("tok123"));
            f.client->setUserId(QStringLiteral("u1"));
        }
        return f;
    }

    // Needs at least one recorded request, because last() on an empty list is not allowed; check
    // count() first where a call may send nothing.
    const tarvo::RequestOptions &last() const { return fake->requests().last(); }
    int count() const { return int(fake->requests().size()); }
};
