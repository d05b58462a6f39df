/*
 * Collects what an author page shows by running a chain of server requests one after another. The
 * books come first, by person id or by a name search that is then filtered; next the person item
 * for biography and photo, then a person search if no photo was found. The biography falls back to
 * a book's overview last, so it depends on the books being sorted already. Each stage catches its
 * own failures, so a later stage still runs when an earlier one fails.
 */
#include "data/viewmodels/book_author_loader.h"

#include "data/models/aggregated_item.h"

#include <server_core/api/image_api.h>
#include <server_core/api/items_api.h>
#include <server_core/json_readers.h>
#include <server_core/media_server_client.h>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBookAuthor, "tarvotv.detail.author")

namespace tarvo {

namespace {

// The parameters are taken by value because the coroutine outlives the calling expression while it
// waits for the server.
QCoro::Task<std::vector<Json>> fetchBooks(std::shared_ptr<MediaServerClient> client, BookAuthorRequest request)
{
    std::vector<Json> out;
    int start = 0;
    const QString personId = request.personId.trimmed();
    while (int(out.size()) < kAuthorBookLimit) {
        // The query is built anew on each round, since it is moved into the request.
        ItemsQuery query;
        query.includeItemTypes = QStringList{QStringLiteral("Book")};
        query.recursive = true;
        query.sortBy = QStringLiteral("ProductionYear,SortName");
        query.sortOrder = QStringLiteral("Descending");
        query.startIndex = start;
        query.limit = kAuthorBookPage;
        query.enableTotalRecordCount = true;
        // A person id lets the server filter exactly. A search term may also bring books that only
        // mention the name, which libraryBooks sorts out.
        if (!personId.isEmpty())
            query.personIds = QStringList{personId};
        else
            query.searchTerm = request.authorName;
        const Json answer = co_await client->itemsApi().getItems(std::move(query));
        const std::vector<Json> page = jsonread::listOfMaps(jsonread::find(answer, "Items"));
        if (page.empty())
            break;
        out.insert(out.end(), page.begin(), page.end());
        // A short page is the last one: 450 books come as 200, 200 and 50, and the 50 ends the
        // loop without a fourth request.
        if (int(page.size()) < kAuthorBookPage)
            break;
        start += int(page.size());
        const std::optional<std::int64_t> total = jsonread::toInt(jsonread::find(answer, "TotalRecordCount"));
        // This saves a request when the count is a multiple of the page size: with 400 books,
        // start reaches 400 after the second full page. Without a total, the next, empty page ends
        // the loop.
        if (total && start >= *total)
            break;
    }
    co_return out;
}

AuthorBook entryOf(const AggregatedItem &item, ImageApi &images)
{
    AuthorBook book;
    book.id = item.id();
    book.title = item.name();
    if (const std::optional<std::int64_t> year = jsonread::toInt(item.raw("ProductionYear")))
        book.year = int(*year);
    book.overview = jsonread::str(item.raw("Overview")).trimmed();
    // Without an image tag the URL stays empty.
    if (const std::optional<QString> tag = item.primaryImageTag())
        book.imageUrl = images.getPrimaryImageUrl(item.id(), std::nullopt, 300, tag);
    return book;
}

QCoro::Task<QList<AuthorBook>> libraryBooks(std::shared_ptr<MediaServerClient> client, BookAuthorRequest request)
{
    try {
        const std::vector<Json> maps = co_await fetchBooks(client, request);
        QList<AuthorBook> books;
        for (const Json &map : maps) {
            const AggregatedItem item(jsonread::idText(jsonread::find(map, "Id")).value_or(QString()),
                                      request.serverId, map);
            // Only the results of a name search need this check; with a person id the request
            // itself was limited to that person.
            if (request.personId.trimmed().isEmpty() && !bookMatchesAuthor(item, request.authorName))
                continue;
            books.append(entryOf(item, client->imageApi()));
        }
        co_return dedupeAuthorBooks(books);
    } catch (const std::exception &error) {
        // A failure on a later page also drops the pages already fetched, as the list is built
        // only once all of them are in.
        qCInfo(lcBookAuthor) << "books of the author not loaded:" << error.what();
        co_return QList<AuthorBook>();
    }
}

} // namespace

QCoro::Task<BookAuthorDetails> loadBookAuthor(std::shared_ptr<MediaServerClient> client, BookAuthorRequest request)
{
    BookAuthorDetails details;
    details.name = request.authorName;
    if (!client)
        co_return details;
    QList<AuthorBook> books = co_await libraryBooks(client, request);
    // The order matters further down: the biography fallback takes the first overview it meets in
    // this list.
    sortAuthorBooks(books);
    details.books = books;

    const QString personId = request.personId.trimmed();
    bool photoSet = false;
    if (!personId.isEmpty()) {
        try {
            const Json person = co_await client->itemsApi().getItem(personId);
            details.biography = jsonread::str(jsonread::find(person, "Overview")).trimmed();
            QString tag = jsonread::str(jsonread::find(person, "PrimaryImageTag")).trimmed();
            if (tag.isEmpty())
                tag = jsonread::str(jsonread::path(person, "ImageTags", "Primary")).trimmed();
            // A URL is asked for even without a tag. If it is not empty, it counts as the photo
            // and the person search is skipped.
            details.photoUrl = client->imageApi().getPrimaryImageUrl(
                personId, std::nullopt, 300, tag.isEmpty() ? std::nullopt : std::optional<QString>(tag));
            photoSet = !details.photoUrl.isEmpty();
        } catch (const std::exception &error) {
            qCInfo(lcBookAuthor) << "author's person item not loaded:" << error.what();
        }
    }
    // Reached without a person id, and also when the person request failed or gave no URL. Only
    // the photo is taken from the search result, never a biography.
    if (!photoSet) {
        try {
            ItemsQuery query;
            query.includeItemTypes = QStringList{QStringLiteral("Person")};
            query.recursive = true;
            query.searchTerm = request.authorName;
            query.limit = 12;
            const Json answer = co_await client->itemsApi().getItems(std::move(query));
            QList<AggregatedItem> people;
            for (const Json &map : jsonread::listOfMaps(jsonread::find(answer, "Items")))
                people.append(AggregatedItem(jsonread::idText(jsonread::find(map, "Id")).value_or(QString()),
                                             request.serverId, map));
            if (const std::optional<FoundPerson> found = pickAuthorPerson(people, request.authorName);
                found && !found->id.isEmpty())
                details.photoUrl = client->imageApi().getPrimaryImageUrl(found->id, std::nullopt, 300, found->imageTag);
        } catch (const std::exception &error) {
            qCInfo(lcBookAuthor) << "author search not made:" << error.what();
        }
    }
    if (details.biography.isEmpty()) {
        for (const AuthorBook &book : std::as_const(details.books)) {
            if (!book.overview.isEmpty()) {
                details.biography = book.overview;
                break;
            }
        }
    }
    co_return details;
}

} // namespace tarvo
