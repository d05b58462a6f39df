#pragma once

#include "server_core/http_adapter.h"
#include "server_core/http_client_exception.h"

#include <nlohmann/json.hpp>

#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

// An adapter whose answers come from a function in the same process, for tests.
// Each fetch is recorded; a reply can be held back until the test releases it.
class FakeHttpAdapter : public HttpAdapter {
public:
    struct Reply {
        int status = 200;
        HeaderList headers;
        QByteArray body;
        std::optional<TransportError> error; // fail the fetch instead of answering
        std::optional<TransportError> bodyError; // fail while reading the body
        bool hold = false; // keep the head back until release()
    };
    using Handler = std::function<Reply(const RequestOptions &)>;

    FakeHttpAdapter();
    ~FakeHttpAdapter() override;

    void setHandler(Handler handler);
    // Convenience replies.
    static Reply json(const nlohmann::json &body, int status = 200);
    static Reply text(const QByteArray &body, int status = 200, const QByteArray &contentType = "text/plain");
    static Reply failure(HttpClientException::Kind kind, TransportCause cause = TransportCause::none,
                         const QString &message = QStringLiteral("Connection failed"));

    QCoro::Task<FetchResult> fetch(RequestOptions options) override;
    void close(bool force) override;
    bool isClosed() const { return m_closed; }

    const QList<RequestOptions> &requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    // Number of fetches whose head is held back.
    int heldCount() const;
    // Releases the oldest held reply (or the one at the given index).
    void release(int index = 0);
    // Number of fetches that have started and not yet delivered their head.
    int inFlight() const { return m_inFlight; }

private:
    struct Held;
    Handler m_handler;
    QList<RequestOptions> m_requests;
    QList<std::shared_ptr<Held>> m_held;
    int m_inFlight = 0;
    bool m_closed = false;
};

} // namespace tarvo
