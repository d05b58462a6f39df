/*
 * Builds the discovery queries and turns the catalogues' answers into rows, cover addresses and
 * work details. Row requests let errors reach the caller, whereas the cover search and the
 * description lookups log them and answer with nothing. Two of the cover functions just compose an
 * address from the book's own fields and send no request. loadWorkDetail joins the parts: it
 * starts the work record and both description lookups on a client of its own, and closes that
 * client on each way out.
 */
#include "data/discovery/discovery_requests.h"

#include "data/discovery/discovery_http.h"
#include "data/discovery/discovery_log.h"

#include <async_support/time_limit.h>

#include <QUrl>

#include <cmath>

namespace tarvo::discovery_requests {

namespace {

using Json = nlohmann::json;

// A value of another type reads as empty text instead of raising an error, so callers can skip it
// like a blank one.
QString trimmedTextOf(const Json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()).trimmed() : QString();
}

// Returns a reference into the object passed, or to one shared empty list, so the object must
// outlive its use. A missing or null key counts as an empty list, while any other type than a list
// throws.
const Json &listOf(const Json &object, const char *key)
{
    static const Json empty = Json::array();
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return empty;
    if (!it->is_array())
        throw CatalogueRecordError(std::string("the answer's \"") + key + "\" is not a list");
    return *it;
}

// Takes the first edition, among at most 30, whose description is not blank. The work key is
// joined straight to a base without a trailing slash, so it must bring its own leading slash.
// Standard exceptions end here as no description, because this lookup is optional.
QCoro::Task<std::optional<QString>> editionDescription(std::shared_ptr<DiscoveryHttp> http,
                                                       BookDiscoveryEndpoints endpoints, QString workKey)
{
    try {
        QueryParams query;
        query.add(QStringLiteral("limit"), 30);
        const Json answer = co_await DiscoveryHttp::getObject(http, endpoints.bookCatalogue,
                                                              workKey + QStringLiteral("/editions.json"), query);
        for (const Json &entry : listOf(answer, "entries")) {
            if (!entry.is_object())
                continue;
            const std::optional<QString> description = extractDescription(entry);
            if (description && !description->trimmed().isEmpty())
                co_return description->trimmed();
        }
    } catch (const std::exception &e) {
        qCDebug(lcDiscovery) << "Edition description not read:" << e.what();
    }
    co_return std::nullopt;
}

// Title "Emma" with author "Jane Austen" searches for "intitle:Emma inauthor:Jane Austen". The
// first of up to 5 volumes with a non-blank description wins, and failures count as none.
QCoro::Task<std::optional<QString>> volumeDescription(std::shared_ptr<DiscoveryHttp> http,
                                                      BookDiscoveryEndpoints endpoints, QString title, QString author)
{
    try {
        QueryParams query;
        query.add(QStringLiteral("q"), QStringLiteral("intitle:") + title + QStringLiteral(" inauthor:") + author);
        query.add(QStringLiteral("printType"), "books");
        query.add(QStringLiteral("maxResults"), 5);
        query.add(QStringLiteral("orderBy"), "relevance");
        const Json answer =
            co_await DiscoveryHttp::getObject(http, endpoints.bookSearch, QStringLiteral("/books/v1/volumes"), query);
        for (const Json &item : listOf(answer, "items")) {
            if (!item.is_object())
                continue;
            const auto info = item.find("volumeInfo");
            if (info == item.end() || !info->is_object())
                continue;
            const auto description = info->find("description");
            if (description == info->end())
                continue;
            const QString text = trimmedTextOf(*description);
            if (!text.isEmpty())
                co_return text;
        }
    } catch (const std::exception &e) {
        qCDebug(lcDiscovery) << "Volume description not read:" << e.what();
    }
    co_return std::nullopt;
}

// Text with content is passed on untouched, including spaces at its ends.
std::optional<QString> blankToNone(std::optional<QString> text)
{
    if (text && text->trimmed().isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

// The slug is decoded first: "place%3Abrazil" becomes subject_key:"place:brazil". A slug without
// escapes passes unchanged.
QString subjectQuery(const QString &slug)
{
    return QStringLiteral("subject_key:\"") + QUrl::fromPercentEncoding(slug.toUtf8()) + QLatin1Char('"');
}

// Untitled books and entries that are not objects are dropped after the answer arrives, so a row
// can be shorter than kRowSize. An error while reading one entry leaves the coroutine and fails
// the whole row.
QCoro::Task<QList<DiscoverBook>> subjectRow(std::shared_ptr<DiscoveryHttp> http, BookDiscoveryEndpoints endpoints,
                                            QString slug)
{
    QueryParams query;
    query.add(QStringLiteral("q"), subjectQuery(slug));
    query.add(QStringLiteral("sort"), "trending");
    query.add(QStringLiteral("limit"), kRowSize);
    query.add(QStringLiteral("page"), 1);
    const Json answer =
        co_await DiscoveryHttp::getObject(http, endpoints.bookCatalogue, QStringLiteral("/search.json"), query);
    QList<DiscoverBook> books;
    for (const Json &entry : listOf(answer, "docs")) {
        if (!entry.is_object())
            continue;
        DiscoverBook book = DiscoverBook::fromOpenLibraryMap(entry, endpoints.coverService);
        if (!book.title.isEmpty())
            books.append(std::move(book));
    }
    co_return books;
}

// Filters and fails like subjectRow, but the genre goes out as it stands, without decoding.
QCoro::Task<QList<LibrivoxBook>> genreRow(std::shared_ptr<DiscoveryHttp> http, BookDiscoveryEndpoints endpoints,
                                          QString genre)
{
    QueryParams query;
    query.add(QStringLiteral("format"), "json");
    query.add(QStringLiteral("genre"), genre);
    query.add(QStringLiteral("sort_field"), "popularity");
    query.add(QStringLiteral("sort_order"), "desc");
    query.add(QStringLiteral("limit"), kRowSize);
    const Json answer = co_await DiscoveryHttp::getObject(http, endpoints.audiobookCatalogue,
                                                          QStringLiteral("/api/feed/audiobooks/"), query);
    QList<LibrivoxBook> books;
    for (const Json &entry : listOf(answer, "books")) {
        if (!entry.is_object())
            continue;
        LibrivoxBook book = LibrivoxBook::fromMap(entry);
        if (!book.title.isEmpty())
            books.append(std::move(book));
    }
    co_return books;
}

// Takes the last non-empty path segment as the item's name: a path of "/details/emma_01/" yields
// "/services/img/emma_01" below the image base. An address that is invalid or has no path segment
// gives none.
std::optional<QString> archiveCoverUrl(const LibrivoxBook &book, const BookDiscoveryEndpoints &endpoints)
{
    if (!book.archiveUrl || book.archiveUrl->isEmpty())
        return std::nullopt;
    const QUrl url(*book.archiveUrl);
    if (!url.isValid())
        return std::nullopt;
    const QStringList segments = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.isEmpty())
        return std::nullopt;
    // The path was read in decoded form, so the segment is encoded again; a space becomes %20.
    return endpoints.archiveImages + QStringLiteral("/services/img/") +
           QString::fromUtf8(QUrl::toPercentEncoding(segments.last()));
}

std::optional<QString> isbnCoverUrl(const LibrivoxBook &book, const BookDiscoveryEndpoints &endpoints)
{
    const std::optional<QString> isbn = book.preferredIsbn();
    if (!isbn || isbn->isEmpty())
        return std::nullopt;
    // With default=false the service reports a missing cover as an error instead of sending a
    // blank picture, so the caller can tell the two apart.
    return endpoints.coverService + QStringLiteral("/b/isbn/") + *isbn + QStringLiteral("-M.jpg?default=false");
}

// One result is requested, and the first object in the list decides: without a numeric cover_i the
// answer is none, and no later entry is tried.
QCoro::Task<std::optional<QString>> searchCover(std::shared_ptr<DiscoveryHttp> http, BookDiscoveryEndpoints endpoints,
                                                LibrivoxBook book)
{
    try {
        QueryParams query;
        query.add(QStringLiteral("q"), book.title + QLatin1Char(' ') + book.author);
        query.add(QStringLiteral("limit"), 1);
        query.add(QStringLiteral("fields"), "cover_i");
        const Json answer =
            co_await DiscoveryHttp::getObject(http, endpoints.bookCatalogue, QStringLiteral("/search.json"), query);
        for (const Json &doc : listOf(answer, "docs")) {
            if (!doc.is_object())
                continue;
            const auto cover = doc.find("cover_i");
            if (cover == doc.end() || !cover->is_number())
                co_return std::nullopt;
            // Read as a double so that 1234 and 1234.0 both give "1234". Infinity and NaN are
            // turned away because they have no integer value to convert to.
            const double id = cover->get<double>();
            if (!std::isfinite(id))
                co_return std::nullopt;
            co_return endpoints.coverService + QStringLiteral("/b/id/") + QString::number(qint64(std::trunc(id))) +
                QStringLiteral("-M.jpg");
        }
    } catch (const std::exception &e) {
        qCDebug(lcDiscovery) << "Cover search failed:" << e.what();
    }
    co_return std::nullopt;
}

// A description of another type, such as null, falls through to first_sentence. An object ends the
// search even without a text "value", so {"description": {}, "first_sentence": "x"} gives none.
// The text is returned as found, possibly blank.
std::optional<QString> extractDescription(const nlohmann::json &map)
{
    for (const char *key : {"description", "first_sentence"}) {
        const auto it = map.find(key);
        if (it == map.end())
            continue;
        if (it->is_string())
            return QString::fromStdString(it->get<std::string>());
        if (it->is_object()) {
            const auto value = it->find("value");
            if (value != it->end() && value->is_string())
                return QString::fromStdString(value->get<std::string>());
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Subjects are optional: a missing or mistyped list leaves them empty, and blank or non-text items
// are skipped. Repeats are kept.
WorkDetail workDetailOf(const nlohmann::json &work)
{
    WorkDetail detail;
    detail.description = extractDescription(work);
    const auto subjects = work.find("subjects");
    if (subjects != work.end() && subjects->is_array()) {
        for (const Json &subject : *subjects) {
            const QString text = trimmedTextOf(subject);
            if (!text.isEmpty())
                detail.subjects.append(text);
        }
    }
    return detail;
}

// The client belongs to this one call, so closing it cannot disturb requests made elsewhere. None
// means there is no usable work record; a missing description alone still gives a detail.
QCoro::Task<std::optional<WorkDetail>> loadWorkDetail(BookDiscoveryEndpoints endpoints, DiscoverBook book,
                                                      std::shared_ptr<Clock> clock, QByteArray userAgent)
{
    DiscoveryHttp::Options options;
    options.connectTimeout = std::chrono::seconds(4);
    options.receiveTimeout = std::chrono::seconds(8);
    options.userAgent = std::move(userAgent);
    const std::shared_ptr<DiscoveryHttp> http = DiscoveryHttp::create(std::move(options));
    if (!book.workKey) {
        http->close();
        co_return std::nullopt;
    }
    const QString workKey = *book.workKey;
    // QCoro tasks start running when called, so all three lookups are under way before the first
    // await. Awaiting each call in turn here would add up their waiting times.
    QCoro::Task<Json> work =
        DiscoveryHttp::getObject(http, endpoints.bookCatalogue, workKey + QStringLiteral(".json"), QueryParams());
    QCoro::Task<std::optional<QString>> edition = editionDescription(http, endpoints, workKey);
    QCoro::Task<std::optional<QString>> volume = volumeDescription(http, endpoints, book.title, book.author);

    Json record;
    try {
        record = co_await std::move(work);
    } catch (const std::exception &e) {
        qCDebug(lcDiscovery) << "Work record not read:" << e.what();
        // Closing also stops the edition and volume lookups that may still be running. Each holds
        // its own pointer to the client and catches the resulting error itself.
        http->close();
        co_return std::nullopt;
    }
    // An empty body arrives as an empty object, which is treated like a record that could not be
    // read.
    if (record.empty()) {
        http->close();
        co_return std::nullopt;
    }

    std::optional<QString> description;
    try {
        // A wait that ends in an exception is logged and leaves the description empty, which leads
        // on to the volume lookup.
        description = blankToNone(co_await withinTimeLimit(clock, kLookupWait, std::move(edition), "edition lookup"));
    } catch (const std::exception &e) {
        qCDebug(lcDiscovery) << "Edition lookup dropped:" << e.what();
    }
    if (!description) {
        try {
            // The volume lookup has been running since the start, so this wait may find it already
            // finished. The limit is given anew for this second wait.
            description = blankToNone(co_await withinTimeLimit(clock, kLookupWait, std::move(volume), "volume lookup"));
        } catch (const std::exception &e) {
            qCDebug(lcDiscovery) << "Volume lookup dropped:" << e.what();
        }
    }
    WorkDetail detail;
    try {
        detail = workDetailOf(record);
    } catch (const std::exception &e) {
        qCDebug(lcDiscovery) << "Work record not usable:" << e.what();
        http->close();
        co_return std::nullopt;
    }
    // A looked-up text replaces the record's own: with "A" in the record and "B" from an edition,
    // the detail says "B". If both lookups came back empty, "A" stays.
    if (description)
        detail.description = description;
    // When an edition supplied the description, the volume lookup was never awaited and may still
    // be in flight; closing ends it.
    http->close();
    co_return detail;
}

} // namespace tarvo::discovery_requests
