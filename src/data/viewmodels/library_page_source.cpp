/*
 * Gets one page of a library grid and turns it into records. fetch sends the query through
 * requestPage, which picks the user's rating order, an artists' list or the items query, and
 * takeReply brings either form of answer, a JSON tree or a kept document, to one PageReply. The
 * records made from it are then narrowed by the parental filter and, in playlist browses, by
 * category. The ticket is tested after each wait in fetch, and a stale one ends it without a page.
 * preferLocal works apart from this on a finished list, with a resolver that is created on first
 * use and then shared.
 */
#include "data/viewmodels/library_page_source.h"

#include "data/catalogue/parental_filter.h"
#include "data/catalogue/playlist_helpers.h"
#include "data/models/server_item_records.h"
#include "data/services/tarvo_browse_dedupe.h"
#include "data/services/tarvo_progress_resolver.h"
#include "server_core/api/items_api.h"
#include "server_core/http_client_exception.h"
#include "server_core/media_server_client.h"

#include <async_support/co_return_copy.h>

#include <nlohmann/json.hpp>

namespace tarvo {

namespace {

using nlohmann::json;

// Ids may come as text or as whole numbers: "42" and 42 both give "42". Any other kind, null and
// fractions included, gives an empty text, which the callers take as having no id.
QString idText(const json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    return {};
}

// An exception can only be looked at by throwing it again. A failure that carries no status counts
// as 0 and so isn't a server failure: 503 gives true, 404 or no status gives false.
bool isServerFailure(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HttpClientException &failure) {
        return failure.statusCode().value_or(0) >= 500;
    } catch (...) {
        return false;
    }
}

// Items sit in one of two places. When documentItems is set, items stays an empty array and
// document is set with it, so readers test documentItems first.
struct PageReply {
    json items = json::array();
    std::optional<qint64> total;
    // An answer kept as its document: its items there instead.
    std::shared_ptr<const AnswerDocument> document;
    std::optional<AnswerValue> documentItems;
};

// The items and total of an answer, the items moved out of reply.
PageReply takeReply(json &reply)
{
    PageReply out;
    if (reply.is_object()) {
        // A missing or wrongly typed member isn't an error here: the items stay an empty array and
        // the total stays unset.
        if (auto items = reply.find("Items"); items != reply.end() && items->is_array())
            out.items = std::move(*items);
        if (auto total = reply.find("TotalRecordCount"); total != reply.end() && total->is_number_integer())
            out.total = total->get<qint64>();
    }
    return out;
}

// The same of an answer: of its kept document without building its tree.
PageReply takeReply(HttpResponse &answer)
{
    const std::shared_ptr<const AnswerDocument> &document = answer.document();
    // Without a kept document the tree form does the work, and it moves the items out of the
    // answer's data, so the answer can't be read for them a second time.
    if (!document)
        return takeReply(answer.data());
    PageReply out;
    const AnswerValue root = document->root();
    if (const std::optional<AnswerValue> items = root.member("Items"); items && items->isArray()) {
        // The document is kept along with its items, because pageRecords hands both on to build
        // the records.
        out.document = document;
        out.documentItems = *items;
    }
    if (const std::optional<AnswerValue> total = root.member("TotalRecordCount")) {
        // Only the count itself is turned into JSON, so the test for a whole number is the same as
        // in the tree form.
        if (const json count = total->toJson(); count.is_number_integer())
            out.total = count.get<qint64>();
    }
    return out;
}

// The entries of a page that become rows: items with an id.
bool isListedEntry(const json &entry)
{
    // The order matters: contains is false for an entry that isn't an object, and a const lookup
    // of a key that is absent isn't allowed.
    return entry.contains("Id") && !idText(entry["Id"]).isEmpty();
}

// The same for a record made from an entry of a kept document.
bool isListedRecord(const AggregatedItem &record)
{
    const json *id = record.raw("Id");
    return id && !idText(*id).isEmpty();
}

// A page's records, made from the kept document when there is one.
AggregatedItemList pageRecords(const QString &serverId, PageReply &page)
{
    if (page.documentItems)
        return serverItemRecords(serverId, page.document, *page.documentItems, isListedRecord);
    return serverItemRecords(serverId, page.items, isListedEntry);
}

// The items query with its retry in the reduced form after a server failure.
QCoro::Task<HttpResponse> sendItemsQuery(std::shared_ptr<MediaServerClient> client, ItemsQuery query)
{
    // The failure is carried out of the handler because co_await can't stand inside a catch block.
    // The query is passed on without a move the first time, since the retry still needs it.
    std::exception_ptr failure;
    try {
        co_return co_await client->itemsApi().getItemsAnswer(query);
    } catch (const std::exception &) {
        failure = std::current_exception();
    }
    // Failures below 500 go on to the caller unchanged. The reduced query is tried once, and if it
    // fails too, its own failure is the one the caller sees.
    if (!isServerFailure(failure))
        std::rethrow_exception(failure);
    co_return co_await client->itemsApi().getItemsAnswer(reducedLibraryItemsQuery(std::move(query)));
}

// Wraps a tree in an answer, so that the artists' lists and the rating order leave requestPage in
// the same type as the items query.
HttpResponse answerOf(json tree)
{
    HttpResponse answer;
    answer.setData(std::move(tree));
    return answer;
}

// The whole list in the order of the user's own ratings; none when the ratings can't be had.
QCoro::Task<std::optional<json>> myRatingPage(std::shared_ptr<MediaServerClient> client, LibraryQueryInput input,
                                              std::function<QCoro::Task<std::optional<QHash<QString, double>>>()> ratings)
{
    const std::optional<QHash<QString, double>> rated = co_await ratings();
    if (!rated)
        co_return std::nullopt;
    // The order is settled before anything is asked, as the server returns each chunk in an order
    // of its own. The items are gathered by id first and laid out in this order afterwards.
    const QStringList order = orderByMyRating(*rated, input.direction);
    QHash<QString, json> byId;
    for (qsizetype start = 0; start < order.size(); start += kMyRatingChunkSize) {
        const ItemsQuery chunk = myRatingChunkQuery(input, order.mid(start, kMyRatingChunkSize));
        json reply = co_await client->itemsApi().getItems(chunk);
        for (json &item : takeReply(reply).items) {
            if (item.is_object() && item.contains("Id")) {
                const QString id = idText(item["Id"]);
                if (!id.isEmpty())
                    byId.insert(id, std::move(item));
            }
        }
    }
    // Rated ids the server didn't return, for example because a filter left them out, are skipped.
    // With the order b, a, c and answers for c and a, the list is a, c and its total 2, not 3.
    json items = json::array();
    for (const QString &id : order) {
        if (auto found = byId.find(id); found != byId.end())
            items.push_back(std::move(*found));
    }
    // Counted before the next statement moves the items away.
    const auto count = qint64(items.size());
    co_return json{{"Items", std::move(items)}, {"TotalRecordCount", count}};
}

// The parameters are taken by value because the coroutine's frame keeps using them after its first
// wait, when the caller's own may be gone.
QCoro::Task<HttpResponse> requestPage(std::shared_ptr<MediaServerClient> client, LibraryQueryInput input, int startIndex,
                                      int pageSize, int loadedCount,
                                      std::function<QCoro::Task<std::optional<QHash<QString, double>>>()> ratings)
{
    if (input.usesMyRatingOrder() && ratings) {
        // The rating order delivers its whole list from start 0, so a later start gets no items
        // and a total equal to what is loaded.
        if (startIndex > 0)
            co_return answerOf(json{{"Items", json::array()}, {"TotalRecordCount", loadedCount}});
        std::optional<json> rated = co_await myRatingPage(client, input, ratings);
        // When the ratings can't be had, control falls through to the ordinary request below.
        if (rated)
            co_return answerOf(std::move(*rated));
    }
    const LibraryPageRequest request = libraryPageRequest(input, startIndex, pageSize);
    switch (request.endpoint) {
    case LibraryPageEndpoint::albumArtists:
        co_return answerOf(co_await client->itemsApi().getAlbumArtists(request.albumArtists));
    case LibraryPageEndpoint::artists:
        co_return answerOf(co_await client->itemsApi().getArtists(request.artists));
    case LibraryPageEndpoint::items:
        break;
    }
    co_return co_await sendItemsQuery(client, request.items);
}

// Playlist browses: the categories of the playlists, and in a music browse
// only those of audio and audiobooks. Other items pass.
QCoro::Task<AggregatedItemList> filterPlaylistCategories(std::shared_ptr<MediaServerClient> client,
                                                         AggregatedItemList items, bool music,
                                                         std::shared_ptr<QHash<QString, QString>> categories)
{
    AggregatedItemList kept;
    for (const AggregatedItem &item : items) {
        if (item.rawType() != "Playlist") {
            kept.push_back(item);
            continue;
        }
        const QString category = co_await resolvePlaylistCategory(*client, item, !music);
        // Noted before the music test, so a playlist that is then left out still has its category
        // in the page.
        categories->insert(item.id(), category);
        if (!music || category == QLatin1String("Audio") || category == QLatin1String("AudioBook"))
            kept.push_back(item);
    }
    co_return kept;
}

} // namespace

LibraryPageSource::LibraryPageSource(Collaborators collaborators) : m_c(std::move(collaborators)) {}

LibraryPageSource::~LibraryPageSource() = default;

bool LibraryPageSource::offersMyRatingOrder() const
{
    return m_c.myRatings && (!m_c.myRatingsOffered || m_c.myRatingsOffered());
}

QCoro::Task<std::optional<LibraryPage>> LibraryPageSource::fetch(FlowTicket ticket, LibraryQueryInput input, int startIndex,
                                                                 int pageSize, int loadedCount, bool playlists, bool music)
{
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const QString serverId = client->baseUrl();
    HttpResponse reply = co_await requestPage(client, input, startIndex, pageSize, loadedCount, m_c.myRatings);
    if (!ticket)
        co_return std::nullopt;
    PageReply answer = takeReply(reply);
    LibraryPage page;
    // Counts every entry of the answer, those without an id too. With 50 entries, 2 of them
    // without an id, answered is 50 and built holds 48.
    page.answered = int(answer.documentItems ? answer.documentItems->elementCount() : answer.items.size());
    page.total = answer.total;
    page.built = pageRecords(serverId, answer);
    // built stays as the server gave it, and the filters below work on the copy in kept.
    page.kept = page.built;
    if (m_c.parentalFilter) {
        if (const auto filter = m_c.parentalFilter(); filter && filter->isActive())
            page.kept = withoutBlockedItems(page.kept, *filter);
    }
    if (playlists) {
        auto categories = std::make_shared<QHash<QString, QString>>();
        page.kept = co_await filterPlaylistCategories(client, std::move(page.kept), music, categories);
        // Resolving the categories waits again, so the ticket may have gone stale since the first
        // test.
        if (!ticket)
            co_return std::nullopt;
        page.playlistCategories = *categories;
    }
    co_return page;
}

QCoro::Task<AggregatedItemList> LibraryPageSource::preferLocal(AggregatedItemList list)
{
    if (!m_sourceResolver) {
        TarvoProgressResolver::Collaborators rc;
        rc.client = m_c.client;
        m_sourceResolver = TarvoProgressResolver::create(std::move(rc));
    }
    const std::shared_ptr<TarvoProgressResolver> resolver = m_sourceResolver;
    // The lambda is a coroutine, so its capture lives in the closure and not in the coroutine's
    // frame. sourceOf stays a local of this coroutine until the wait below has ended, which keeps
    // the resolver reachable for each call.
    const BrowseSourceOf sourceOf = [resolver](const AggregatedItem &item) -> QCoro::Task<QString> {
        const ProgressIdentity identity = co_await resolver->describe(item);
        co_return copyOf(identity.kind);
    };
    co_return co_await preferLocalBrowseItems(std::move(list), sourceOf);
}

void LibraryPageSource::forgetSources()
{
    // Before the first preferLocal there is no resolver and nothing to forget.
    if (m_sourceResolver)
        m_sourceResolver->invalidate();
}

} // namespace tarvo
