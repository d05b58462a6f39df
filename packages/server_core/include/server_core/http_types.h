#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tarvo {

class AnswerDocument;

using Milliseconds = std::chrono::milliseconds;
using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

// An insertion-ordered query: keys enter in the order the operation adds them
// and are written to the wire in that order.
class QueryParams {
public:
    QueryParams() = default;

    QueryParams &add(const QString &key, const QString &value);
    QueryParams &add(const QString &key, const char *value) { return add(key, QString::fromUtf8(value)); }
    QueryParams &add(const QString &key, qint64 value);
    QueryParams &add(const QString &key, int value) { return add(key, qint64(value)); }
    QueryParams &add(const QString &key, bool value);
    // Replaces the value in place when the key exists, else appends.
    QueryParams &set(const QString &key, const QString &value);
    QueryParams &remove(const QString &key);

    bool contains(const QString &key) const;
    std::optional<QString> value(const QString &key) const;
    bool isEmpty() const { return m_items.isEmpty(); }
    int size() const { return int(m_items.size()); }
    const QList<std::pair<QString, QString>> &items() const { return m_items; }
    QStringList keys() const;

    // key=value pairs joined with "&", keys and values percent-encoded
    // (",", "|" and ":" are left readable).
    QByteArray encoded() const;

    bool operator==(const QueryParams &other) const { return m_items == other.m_items; }

private:
    QList<std::pair<QString, QString>> m_items;
};

// A handle that cancels the requests it was given to. Shared between the
// caller and the transport; cancelling twice keeps the first reason.
class CancelToken {
public:
    static std::shared_ptr<CancelToken> create();

    void cancel(const QString &reason = {});
    bool isCancelled() const { return m_cancelled; }
    const QString &reason() const { return m_reason; }

    // Called once on cancel (at once when already cancelled); returns an id for removal.
    int onCancel(std::function<void()> callback);
    void removeCallback(int id);

private:
    bool m_cancelled = false;
    QString m_reason;
    int m_nextId = 1;
    QList<std::pair<int, std::function<void()>>> m_callbacks;
};

enum class ResponseType { json, plain, bytes };

using StatusValidator = std::function<bool(int status)>;

// How much of an answer's body a request takes before it is aborted: a few
// MB for ordinary answers, more for item lists and raw bytes (images, files).
inline constexpr qint64 kDefaultBodyLimit = 8 * 1024 * 1024;
inline constexpr qint64 kItemListBodyLimit = 64 * 1024 * 1024;
inline constexpr qint64 kBytesBodyLimit = 64 * 1024 * 1024;
// How long a whole answer may take, however steadily it trickles in.
inline constexpr Milliseconds kDefaultTotalTimeout{180000};

// Options of an HTTP client, used by every request unless a request overrides them.
struct BaseOptions {
    QString baseUrl;
    Milliseconds connectTimeout{0}; // 0 means no limit
    Milliseconds receiveTimeout{0};
    Milliseconds sendTimeout{0};
    // From sending the request to the answer's last byte; 0 means no limit.
    Milliseconds totalTimeout = kDefaultTotalTimeout;
    // Largest body taken (kBytesBodyLimit for bytes answers unless a request says otherwise).
    qint64 maxBodyBytes = kDefaultBodyLimit;
    bool followRedirects = false;
    StatusValidator validateStatus; // empty: 200 to 299
    HeaderList headers;
    // SHA-256 of the one server certificate accepted although it fails
    // verification (a self-signed certificate the user confirmed), for the
    // base URL's host and port only.
    QByteArray pinnedCertificateSha256;
};

// One request as it travels through the interceptors and the adapter.
struct RequestOptions {
    QByteArray method = "GET";
    QString path;          // relative to the base URL, or an absolute URL
    QueryParams query;
    HeaderList headers;
    std::optional<QByteArray> body;
    ResponseType responseType = ResponseType::json;
    std::optional<Milliseconds> connectTimeout;
    std::optional<Milliseconds> receiveTimeout;
    std::optional<Milliseconds> sendTimeout;
    std::optional<Milliseconds> totalTimeout;
    // A body larger than this (declared or received) aborts the request.
    std::optional<qint64> maxBodyBytes;
    StatusValidator validateStatus;
    std::shared_ptr<CancelToken> cancelToken;
    QVariantMap extra;
    // A JSON answer is kept as its parsed document (HttpResponse::document())
    // where the parser read it as the tree would be; data() then builds the
    // tree when first asked for.
    bool keepAnswerDocument = false;

    // Filled by the client from its base options before the interceptors run.
    QString baseUrl;
    Milliseconds effectiveConnectTimeout{0};
    Milliseconds effectiveReceiveTimeout{0};
    Milliseconds effectiveSendTimeout{0};
    Milliseconds effectiveTotalTimeout{0};
    qint64 effectiveMaxBodyBytes = kDefaultBodyLimit;
    bool followRedirects = false;
    QByteArray pinnedCertificateSha256;

    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    void setHeader(const QByteArray &name, const QByteArray &value);
    void removeHeader(const QByteArray &name);

    void setJsonBody(const nlohmann::ordered_json &json);
    void setJsonBody(const nlohmann::json &json);
    void setTextBody(const QByteArray &text, const QByteArray &contentType);

    // Base URL (without trailing "/") + path, or the path when it is absolute; plus the query.
    QUrl uri() const;
    bool statusIsValid(int status) const;

    // The last uri() and what it was worked out from: several links of the
    // chain ask for it, and it is worked out again only when path, base URL or
    // query changed. Shared by copies; never changed in place.
    struct UriCache {
        QString path;
        QString baseUrl;
        QueryParams query;
        QUrl uri;
    };
    mutable std::shared_ptr<const UriCache> m_uriCache;
};

// An answer that passed the status test.
class HttpResponse {
public:
    HttpResponse();
    HttpResponse(const HttpResponse &);
    HttpResponse(HttpResponse &&) noexcept;
    HttpResponse &operator=(const HttpResponse &);
    HttpResponse &operator=(HttpResponse &&) noexcept;
    ~HttpResponse();

    int statusCode = 0;
    HeaderList headers;
    QByteArray rawBody;
    RequestOptions request;
    QUrl realUri;

    QByteArray header(const QByteArray &name) const;
    // Number of values of a header (a redirect must carry exactly one "location").
    int headerCount(const QByteArray &name) const;

    // The decoded body for json answers: null when the body was empty, a JSON
    // string when the answer was not declared as JSON. An answer kept as its
    // document has its tree built here, on the first call.
    nlohmann::json &data();
    const nlohmann::json &data() const;
    // A tree built on a worker thread is freed on one again (json_release.h).
    enum class Built { here, inBackground };
    void setData(nlohmann::json data, Built built = Built::here);
    // The parsed answer of a request that asked to keep it
    // (RequestOptions::keepAnswerDocument), in place of a tree; null otherwise.
    const std::shared_ptr<const AnswerDocument> &document() const { return m_document; }
    void setDocument(std::shared_ptr<const AnswerDocument> document);

private:
    void buildFromDocument() const;

    mutable std::unique_ptr<nlohmann::json> m_data;
    std::shared_ptr<const AnswerDocument> m_document;
    mutable bool m_releaseInBackground = false;
};

} // namespace tarvo
