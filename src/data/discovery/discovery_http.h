#pragma once

// The HTTP side of book discovery: one client over the app's HttpClient that asks them for JSON objects, at
// most a few requests at once per host, with a bounded answer, and that
// aborts everything in flight when its owner closes it.

#include "data/discovery/discovery_endpoints.h"

#include <server_core/http_types.h>

#include <QHash>
#include <QString>

#include <nlohmann/json.hpp>

#include <QCoroTask>

#include <coroutine>
#include <deque>
#include <memory>

namespace tarvo {

class HttpClient;

// The request to a service whose address is not set.
class DiscoveryUnreachable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DiscoveryHttp : public std::enable_shared_from_this<DiscoveryHttp> {
public:
    static constexpr int kPerHostLimit = 6;
    static constexpr qint64 kAnswerLimit = 4 * 1024 * 1024;

    struct Options {
        Milliseconds connectTimeout{7000};
        Milliseconds receiveTimeout{12000};
        QByteArray userAgent;
        int perHostLimit = kPerHostLimit;
    };
    static std::shared_ptr<DiscoveryHttp> create(Options options);
    ~DiscoveryHttp();

    // GET base + path with the query; the answer as a JSON object (an empty
    // body reads as an empty object). Throws on an empty base, a failed
    // request, a status outside 200..299, an answer over the limit or one
    // that is no JSON object, and once the client is closed.
    static QCoro::Task<nlohmann::json> getObject(std::shared_ptr<DiscoveryHttp> self, QString base, QString path,
                                                 QueryParams query);
    // Aborts the requests in flight and fails those waiting for their turn.
    void close();
    bool isClosed() const { return m_closed; }

    // The most requests that were under way at once to one host.
    int peakPerHost() const { return m_peak; }

private:
    explicit DiscoveryHttp(Options options);

    struct Waiter {
        std::coroutine_handle<> handle;
        bool closed = false;
    };
    struct Host {
        int active = 0;
        std::deque<std::shared_ptr<Waiter>> waiting;
    };
    struct Turn;
    // Waits until the host has a free place (throws once closed).
    Turn turnFor(const QString &host);
    void release(const QString &host);

    Options m_options;
    std::shared_ptr<HttpClient> m_http;
    QHash<QString, Host> m_hosts;
    bool m_closed = false;
    int m_peak = 0;
};

} // namespace tarvo
