/*
 * Holds the data of an HTTP exchange: query parameters, a cancel token, the request and the
 * response. A request joins baseUrl, path and query into a URL when uri() is called, and keeps the
 * result until one of the three changes. A response holds either a JSON tree, a document from
 * which data() builds that tree on first use, or both. A flag beside the tree records whether it
 * goes to the background workers or is freed on the current thread.
 */
#include "server_core/http_types.h"

#include "server_core/answer_document.h"
#include "server_core/json_release.h"

#include <nlohmann/json.hpp>

namespace tarvo {

// ---- QueryParams ----

QueryParams &QueryParams::add(const QString &key, const QString &value)
{
    // Entries keep their order and a key may occur more than once.
    m_items.append({key, value});
    return *this;
}

QueryParams &QueryParams::add(const QString &key, qint64 value) { return add(key, QString::number(value)); }

QueryParams &QueryParams::add(const QString &key, bool value)
{
    return add(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

QueryParams &QueryParams::set(const QString &key, const QString &value)
{
    // The first entry with this key is changed in place, so its position in the query stays; an
    // absent key goes to the end.
    for (auto &item : m_items) {
        if (item.first == key) {
            item.second = value;
            return *this;
        }
    }
    return add(key, value);
}

QueryParams &QueryParams::remove(const QString &key)
{
    m_items.removeIf([&](const auto &item) { return item.first == key; });
    return *this;
}

bool QueryParams::contains(const QString &key) const
{
    for (const auto &item : m_items) {
        if (item.first == key)
            return true;
    }
    return false;
}

std::optional<QString> QueryParams::value(const QString &key) const
{
    // The first match wins. An entry with an empty value yields an empty string, which differs
    // from nullopt for an absent key.
    for (const auto &item : m_items) {
        if (item.first == key)
            return item.second;
    }
    return std::nullopt;
}

QStringList QueryParams::keys() const
{
    QStringList keys;
    for (const auto &item : m_items)
        keys << item.first;
    return keys;
}

QByteArray QueryParams::encoded() const
{
    // These characters stay unescaped, while '&' and '=' inside keys or values are escaped and
    // cannot be taken for separators: key ids with value "a,b c" gives ids=a,b%20c.
    static const QByteArray readable = ",|:";
    QByteArray out;
    for (const auto &item : m_items) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(item.first, readable);
        out += '=';
        out += QUrl::toPercentEncoding(item.second, readable);
    }
    return out;
}

// ---- CancelToken ----

std::shared_ptr<CancelToken> CancelToken::create() { return std::make_shared<CancelToken>(); }

void CancelToken::cancel(const QString &reason)
{
    if (m_cancelled)
        return;
    // Set before the callbacks run: a callback that calls cancel() again returns at once, and one
    // that calls onCancel() has its function run immediately.
    m_cancelled = true;
    m_reason = reason;
    // The list is emptied before the calls, so callbacks may add or remove entries without
    // disturbing this loop. An entry removed during the loop still runs, as it is held in the
    // local list.
    const auto callbacks = std::exchange(m_callbacks, {});
    for (const auto &entry : callbacks)
        entry.second();
}

int CancelToken::onCancel(std::function<void()> callback)
{
    // After cancellation the callback runs inside this call and nothing is stored, so there is no
    // entry to remove later.
    if (m_cancelled) {
        callback();
        return 0;
    }
    const int id = m_nextId++;
    m_callbacks.append({id, std::move(callback)});
    return id;
}

void CancelToken::removeCallback(int id)
{
    m_callbacks.removeIf([id](const auto &entry) { return entry.first == id; });
}

// ---- RequestOptions ----

namespace {
bool sameName(const QByteArray &a, const QByteArray &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QByteArray headerIn(const HeaderList &headers, const QByteArray &name)
{
    for (const auto &h : headers) {
        if (sameName(h.first, name))
            return h.second;
    }
    return {};
}
} // namespace

// Returns the first match, ignoring case. An absent header and an empty one both read as empty;
// hasHeader() tells them apart.
QByteArray RequestOptions::header(const QByteArray &name) const { return headerIn(headers, name); }

bool RequestOptions::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (sameName(h.first, name))
            return true;
    }
    return false;
}

void RequestOptions::setHeader(const QByteArray &name, const QByteArray &value)
{
    for (auto &h : headers) {
        if (sameName(h.first, name)) {
            h.second = value;
            return;
        }
    }
    headers.append({name, value});
}

void RequestOptions::removeHeader(const QByteArray &name)
{
    headers.removeIf([&](const auto &h) { return sameName(h.first, name); });
}

void RequestOptions::setJsonBody(const nlohmann::ordered_json &json)
{
    // ordered_json writes members in insertion order, whereas the nlohmann::json overload writes
    // them sorted by key. dump() throws on strings that are not valid UTF-8, before body or
    // headers change.
    body = QByteArray::fromStdString(json.dump());
    setHeader("Content-Type", "application/json");
}

void RequestOptions::setJsonBody(const nlohmann::json &json)
{
    body = QByteArray::fromStdString(json.dump());
    setHeader("Content-Type", "application/json");
}

void RequestOptions::setTextBody(const QByteArray &text, const QByteArray &contentType)
{
    body = text;
    setHeader("Content-Type", contentType);
}

namespace {

// A path of letters, digits, '/', '-', '.', '_' and '~' only is its own
// encoded form; anything else goes through QUrl's tolerant encoding.
QByteArray encodedPath(const QString &path)
{
    // "/items/42" is returned as it stands without the cost of a QUrl; "/a b" goes through QUrl
    // and becomes "/a%20b". toLatin1() loses nothing, since the loop lets only ASCII through.
    for (const QChar c : path) {
        const char16_t u = c.unicode();
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '/'
            || u == '-' || u == '.' || u == '_' || u == '~';
        if (!plain)
            return QUrl(path, QUrl::TolerantMode).toEncoded();
    }
    return path.toLatin1();
}

// The encoded base URL without trailing slashes. A client asks with the same
// base again and again: the last one is kept per thread.
QByteArray encodedBase(const QString &baseUrl)
{
    thread_local QString lastBase;
    thread_local QByteArray lastEncoded;
    if (baseUrl != lastBase || lastEncoded.isNull()) {
        QByteArray base = QUrl(baseUrl).toEncoded();
        while (base.endsWith('/'))
            base.chop(1);
        lastBase = baseUrl;
        // A null lastEncoded means nothing is cached yet, so an empty result is stored as empty
        // but not null; otherwise it would be worked out on each call.
        lastEncoded = base.isNull() ? QByteArray("") : base;
    }
    return lastEncoded;
}

// A base ending in "/api/" with path "items" and page=2 ends in "/api/items?page=2". If the path
// already holds a query, as in "items?sort=name", the parameters follow with '&' instead.
QUrl workOutRequestUri(const QString &path, const QString &baseUrl, const QueryParams &query)
{
    QByteArray text;
    // A path that is a full URL replaces the base altogether.
    const bool absolute = path.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || path.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    if (absolute) {
        text = QUrl(path).toEncoded();
    } else {
        const QByteArray base = encodedBase(baseUrl);
        QByteArray rel = encodedPath(path);
        if (!rel.isEmpty() && !rel.startsWith('/'))
            rel.prepend('/');
        text = base + rel;
    }
    if (!query.isEmpty())
        text += (text.contains('?') ? '&' : '?') + query.encoded();
    // Text that is already valid is taken strictly; anything else is parsed again in QUrl's
    // default tolerant mode, which tries to correct it.
    const QUrl strict = QUrl::fromEncoded(text, QUrl::StrictMode);
    return strict.isValid() ? strict : QUrl::fromEncoded(text);
}

} // namespace

QUrl RequestOptions::uri() const
{
    const UriCache *cached = m_uriCache.get();
    // All three inputs are compared, so a field assigned directly also invalidates the cached URL.
    if (cached && cached->path == path && cached->baseUrl == baseUrl && cached->query == query)
        return cached->uri;
    auto fresh = std::make_shared<UriCache>(UriCache{path, baseUrl, query, workOutRequestUri(path, baseUrl, query)});
    QUrl uri = fresh->uri;
    m_uriCache = std::move(fresh);
    return uri;
}

bool RequestOptions::statusIsValid(int status) const
{
    // A caller's validateStatus replaces the default range entirely; without one, 204 passes and
    // 304 does not.
    if (validateStatus)
        return validateStatus(status);
    return status >= 200 && status < 300;
}

// ---- HttpResponse ----

HttpResponse::HttpResponse() : m_data(std::make_unique<nlohmann::json>()) {}
// The tree is copied in depth, while the document is shared. A response whose tree is not built
// yet is copied that way, and the copy builds its own when asked.
HttpResponse::HttpResponse(const HttpResponse &other)
    : statusCode(other.statusCode)
    , headers(other.headers)
    , rawBody(other.rawBody)
    , request(other.request)
    , realUri(other.realUri)
    , m_data(other.m_data ? std::make_unique<nlohmann::json>(*other.m_data) : nullptr)
    , m_document(other.m_document)
{
}
HttpResponse::HttpResponse(HttpResponse &&other) noexcept = default;
HttpResponse &HttpResponse::operator=(const HttpResponse &other)
{
    // Without this check, assigning a response to itself would hand its tree away before copying
    // it.
    if (this != &other) {
        statusCode = other.statusCode;
        headers = other.headers;
        rawBody = other.rawBody;
        request = other.request;
        realUri = other.realUri;
        if (m_releaseInBackground)
            releaseInBackground(std::move(m_data));
        m_data = other.m_data ? std::make_unique<nlohmann::json>(*other.m_data) : nullptr;
        m_document = other.m_document;
        // The copied tree was made on this thread, so it is not one for the background workers.
        m_releaseInBackground = false;
    }
    return *this;
}
HttpResponse &HttpResponse::operator=(HttpResponse &&other) noexcept = default;

HttpResponse::~HttpResponse()
{
    // After a move the flag may still be set with m_data null; releaseInBackground() ignores a
    // null tree.
    if (m_releaseInBackground)
        releaseInBackground(std::move(m_data));
    else if (m_data)
        releaseNow(*m_data);
}

QByteArray HttpResponse::header(const QByteArray &name) const { return headerIn(headers, name); }

int HttpResponse::headerCount(const QByteArray &name) const
{
    // Counts repeated headers such as Set-Cookie, of which header() returns just the first.
    int n = 0;
    for (const auto &h : headers) {
        if (sameName(h.first, name))
            ++n;
    }
    return n;
}

void HttpResponse::buildFromDocument() const
{
    // The document is kept, so copies of this response still share it.
    m_data = std::make_unique<nlohmann::json>(m_document->toJson());
    m_releaseInBackground = true; // a large answer's tree is built on the tree builders
}

nlohmann::json &HttpResponse::data()
{
    // The caller gets a tree it can write to, a JSON null if there is no document. Changes made
    // there do not reach m_document.
    if (!m_data) {
        if (m_document)
            buildFromDocument();
        else
            m_data = std::make_unique<nlohmann::json>();
    }
    return *m_data;
}

const nlohmann::json &HttpResponse::data() const
{
    static const nlohmann::json null;
    if (!m_data && m_document)
        buildFromDocument();
    return m_data ? *m_data : null;
}

void HttpResponse::setData(nlohmann::json data, Built built)
{
    // The flag still describes the old tree here, so this must come before the flag is overwritten
    // below.
    if (m_releaseInBackground)
        releaseInBackground(std::move(m_data));
    m_data = std::make_unique<nlohmann::json>(std::move(data));
    m_document.reset();
    m_releaseInBackground = built == Built::inBackground;
}

void HttpResponse::setDocument(std::shared_ptr<const AnswerDocument> document)
{
    if (m_releaseInBackground)
        releaseInBackground(std::move(m_data));
    else if (m_data)
        releaseNow(*m_data);
    // releaseNow() empties the tree but leaves the object in place. Without the reset, data()
    // would return that emptied tree and not build one from the new document.
    m_data.reset();
    m_releaseInBackground = false;
    m_document = std::move(document);
}

} // namespace tarvo
