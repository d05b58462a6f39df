#pragma once

// A server client's transport for page benchmarks: each request is fetched
// once through the network and answered from memory from then on, so a
// page's view model loads without the network in the timed runs.

#include "server_core/http_adapter.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace tarvo::bench {

// An answer kept in memory.
class KeptResponse final : public AdapterResponse {
public:
    QByteArray body;
    QCoro::Task<std::variant<QByteArray, TransportError>> readAll() override { co_return body; }
};

// Fetches each request once through the network and answers it from memory
// from then on.
class RememberingAdapter final : public HttpAdapter {
public:
    explicit RememberingAdapter(std::shared_ptr<HttpAdapter> inner) : m_inner(std::move(inner)) {}

    QCoro::Task<FetchResult> fetch(RequestOptions options) override
    {
        const QString key = QString::fromLatin1(options.method) + u' ' + options.path + u'?'
                            + QString::fromLatin1(options.query.encoded());
        if (auto kept = m_kept.constFind(key); kept != m_kept.constEnd())
            co_return copyOf(*kept);
        FetchResult result = co_await m_inner->fetch(options);
        auto *head = std::get_if<std::unique_ptr<AdapterResponse>>(&result);
        if (!head)
            co_return result;
        std::variant<QByteArray, TransportError> body = co_await (*head)->readAll();
        if (auto *error = std::get_if<TransportError>(&body))
            co_return *error;
        Kept kept{(*head)->statusCode, (*head)->headers, (*head)->contentLength, (*head)->url,
                  std::get<QByteArray>(body)};
        m_kept.insert(key, kept);
        co_return copyOf(kept);
    }
    void close(bool force) override { m_inner->close(force); }

private:
    struct Kept {
        int status = 0;
        HeaderList headers;
        std::optional<qint64> length;
        QUrl url;
        QByteArray body;
    };
    static FetchResult copyOf(const Kept &kept)
    {
        auto response = std::make_unique<KeptResponse>();
        response->statusCode = kept.status;
        response->headers = kept.headers;
        response->contentLength = kept.length;
        response->url = kept.url;
        response->body = kept.body;
        return FetchResult(std::unique_ptr<AdapterResponse>(std::move(response)));
    }

    std::shared_ptr<HttpAdapter> m_inner;
    QHash<QString, Kept> m_kept;
};

} // namespace tarvo::bench
