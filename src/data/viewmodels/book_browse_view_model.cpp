/*
 * Loads a book library and arranges it into shelves for the scopes all, books, audiobooks and
 * comics. The load starts its requests side by side, gathers the answers and hands them to
 * deriveShelves, which sorts the items by kind, fills gaps and counts; composeRows then picks and
 * orders the rows for the current scope. Changing the scope only repeats that last step on the
 * stored shelves, without a request. A ticket taken at the start of a load is tested after the
 * waits, before members are written. Comics have no item type of their own in the requests, so
 * they are asked for as Book and told apart afterwards.
 */
#include "data/viewmodels/book_browse_view_model.h"

#include "data/services/row_data_source.h"
#include "data/services/library_row_loader.h"
#include "data/services/row_paging.h"
#include "l10n/app_localizations.h"
#include "server_core/api/image_api.h"
#include "server_core/api/items_api.h"
#include "server_core/errors.h"
#include "server_core/media_server_client.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>

Q_LOGGING_CATEGORY(lcBookBrowse, "tarvotv.books")

namespace tarvo {

QString bookScopeName(BookScope scope)
{
    switch (scope) {
    case BookScope::all:
        return QStringLiteral("all");
    case BookScope::books:
        return QStringLiteral("books");
    case BookScope::audiobooks:
        return QStringLiteral("audiobooks");
    case BookScope::comics:
        return QStringLiteral("comics");
    }
    return QStringLiteral("all");
}

namespace {

// Null and values that are not strings both give an empty text, so callers can nest field inside
// it without testing for a missing key.
QString textOf(const Json *value)
{
    return value && value->is_string() ? QString::fromStdString(value->get<std::string>()) : QString();
}

// The pointer leads into the given map and holds only while that map lives unchanged.
const Json *field(const Json &map, const char *key)
{
    if (!map.is_object())
        return nullptr;
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &*it;
}

QString typeOf(const AggregatedItem &item)
{
    const std::string_view t = item.rawType();
    return QString::fromUtf8(t.data(), qsizetype(t.size()));
}

// "People" entries that name an author.
QList<const Json *> authorEntries(const AggregatedItem &item)
{
    // The pointers lead into the item's own JSON, so the item must outlive the list. An entry
    // counts when either its Type or its Role says Author.
    QList<const Json *> out;
    if (const Json *people = item.raw("People"); people && people->is_array()) {
        for (const Json &p : *people) {
            if (p.is_object() && (textOf(field(p, "Type")) == u"Author" || textOf(field(p, "Role")) == u"Author"))
                out << &p;
        }
    }
    return out;
}

QStringList textsOf(const Json *list)
{
    QStringList out;
    if (list && list->is_array()) {
        for (const Json &entry : *list) {
            if (entry.is_string())
                out << QString::fromStdString(entry.get<std::string>());
        }
    }
    return out;
}

QString sortKey(const AggregatedItem &item)
{
    // A SortName that is a string is used even when it is empty; otherwise the name stands in.
    // Lower case makes the order ignore capitals.
    const Json *sortName = item.raw("SortName");
    return (sortName && sortName->is_string() ? textOf(sortName) : item.name()).toLower();
}

AggregatedItemList sortedBySortName(AggregatedItemList items)
{
    // The sort is stable, so items with equal keys keep the order in which the caller joined the
    // lists.
    std::stable_sort(items.begin(), items.end(),
                     [](const AggregatedItem &a, const AggregatedItem &b) { return sortKey(a) < sortKey(b); });
    return items;
}

template <class Test>
AggregatedItemList keep(const AggregatedItemList &items, Test test)
{
    AggregatedItemList out;
    for (const AggregatedItem &item : items) {
        if (test(item))
            out.push_back(item);
    }
    return out;
}

bool hasItems(const std::optional<HomeRow> &row) { return row && !row->items.empty(); }

// ---- the requests that answer for themselves ----

AggregatedItemList itemsOf(const Json &answer, const QString &serverId)
{
    AggregatedItemList out;
    const Json *items = field(answer, "Items");
    if (!items || !items->is_array())
        return out;
    for (const Json &entry : *items) {
        if (!entry.is_object())
            continue;
        const Json *id = field(entry, "Id");
        // An Id may be a string or a number; the number 42 becomes the text "42". Entries without
        // a usable Id are dropped.
        const QString text = id && id->is_string() ? textOf(id) : (id && id->is_number() ? QString::number(id->get<qint64>()) : QString());
        if (!text.isEmpty())
            out.push_back(AggregatedItem(text, serverId, entry));
    }
    return out;
}

const QStringList &folderTypes()
{
    static const QStringList types{QStringLiteral("Folder"), QStringLiteral("CollectionFolder"), QStringLiteral("UserView")};
    return types;
}

} // namespace

// Counts the library's items of the given types in two stages. The first asks for one item and
// reads only the total. If that total is missing or zero, up to 500 non-folder items are fetched
// and counted by their Type, so the fallback never gives more than the server returns for that
// limit. A failure of either request gives 0.
QCoro::Task<int> book_browse::countOf(std::shared_ptr<MediaServerClient> client, QString libraryId, QStringList types)
{
    try {
        ItemsQuery typed;
        typed.parentId = libraryId;
        typed.includeItemTypes = types;
        typed.recursive = true;
        typed.limit = 1;
        typed.enableTotalRecordCount = true;
        const Json answer = co_await client->itemsApi().getItems(std::move(typed));
        if (const Json *total = field(answer, "TotalRecordCount"); total && total->is_number() && total->get<double>() > 0)
            co_return int(total->get<double>());
        ItemsQuery scan;
        scan.parentId = libraryId;
        scan.excludeItemTypes = folderTypes();
        scan.recursive = true;
        scan.limit = 500;
        const Json all = co_await client->itemsApi().getItems(std::move(scan));
        int n = 0;
        if (const Json *items = field(all, "Items"); items && items->is_array()) {
            for (const Json &entry : *items) {
                // The scan did not filter by the wanted types, so each entry's own Type decides
                // whether it counts.
                if (entry.is_object() && types.contains(textOf(field(entry, "Type"))))
                    ++n;
            }
        }
        co_return n;
    } catch (const std::exception &error) {
        qCDebug(lcBookBrowse) << "a kind count failed:" << error.what();
    }
    co_return 0;
}

namespace {

// The items the series are grouped from: 200 by name, any non-folder type
// when the library's types answer nothing; empty on a failure.
QCoro::Task<AggregatedItemList> seriesSourceOf(std::shared_ptr<MediaServerClient> client, QString libraryId,
                                                QStringList types)
{
    try {
        const QString server = client->baseUrl();
        // One builder serves both attempts, so they differ only in the type filter. Capturing by
        // reference works across the waits because the locals live in the coroutine's frame.
        const auto query = [&](bool byType) {
            ItemsQuery q;
            q.parentId = libraryId;
            if (byType)
                q.includeItemTypes = types;
            else
                q.excludeItemTypes = folderTypes();
            q.recursive = true;
            q.limit = 200;
            q.sortBy = QStringLiteral("SortName");
            q.sortOrder = QStringLiteral("Ascending");
            // SeriesName must be among the fields, since seriesRow groups by it; the image tags
            // supply the cover of a series.
            q.fields = QStringLiteral("SeriesName,ImageTags,UserData,RunTimeTicks,DateCreated");
            q.enableImageTypes = QStringLiteral("Primary");
            q.imageTypeLimit = 1;
            return q;
        };
        const Json first = co_await client->itemsApi().getItems(query(true));
        const Json *items = field(first, "Items");
        // The test looks at the raw list, not at the parsed items, so a non-empty answer is final
        // even if none of its entries has a usable id.
        if (items && items->is_array() && !items->empty())
            co_return itemsOf(first, server);
        const Json second = co_await client->itemsApi().getItems(query(false));
        co_return itemsOf(second, server);
    } catch (const std::exception &error) {
        qCDebug(lcBookBrowse) << "the series source failed:" << error.what();
    }
    co_return AggregatedItemList{};
}

// One collection's probe: whether it holds an item of the probe types.
QCoro::Task<bool> holdsBooks(std::shared_ptr<MediaServerClient> client, QString collectionId, QStringList probe)
{
    try {
        ItemsQuery q;
        q.parentId = collectionId;
        q.includeItemTypes = probe;
        q.recursive = true;
        q.limit = 8;
        const Json answer = co_await client->itemsApi().getItems(std::move(q));
        if (const Json *items = field(answer, "Items"); items && items->is_array()) {
            for (const Json &entry : *items) {
                // The Type is tested again here, so a collection passes only on an entry that
                // really carries one of the probe types.
                if (entry.is_object() && probe.contains(textOf(field(entry, "Type"))))
                    co_return true;
            }
        }
    } catch (const std::exception &error) {
        qCDebug(lcBookBrowse) << "a collection probe failed:" << error.what();
    }
    co_return false;
}

// The library's collections that hold books or audiobooks; the collections'
// own failure ends the load.
QCoro::Task<HomeRow> bookCollectionsOf(std::shared_ptr<MediaServerClient> client, std::shared_ptr<RowDataSource> rows,
                                       QString libraryId, bool audiobookLibrary)
{
    const QString server = client->baseUrl();
    HomeRow row = co_await rows->libraries().loadLibraryCollections(libraryId, server);
    if (row.items.empty())
        co_return row;
    const QStringList probe = audiobookLibrary ? QStringList{QStringLiteral("AudioBook"), QStringLiteral("Audio")}
                                               : QStringList{QStringLiteral("Book"), QStringLiteral("AudioBook")};
    // All probes are created before the first is awaited, so they run side by side instead of one
    // after another.
    std::vector<QCoro::Task<bool>> probes;
    for (const AggregatedItem &collection : row.items)
        probes.push_back(holdsBooks(client, collection.id(), probe));
    AggregatedItemList passing;
    for (std::size_t i = 0; i < probes.size(); ++i) {
        // Probe i belongs to row.items[i], so the items must stay untouched until the loop ends.
        // Awaiting in index order keeps the collections in their loaded order, whichever probe
        // answers first.
        if (co_await std::move(probes[i]))
            passing.push_back(row.items[i]);
    }
    row.items = std::move(passing);
    co_return row;
}

// Wraps a known number in a task, so that load can await it like a real count.
QCoro::Task<int> readyCount(int n) { co_return n; }

// Awaits a request that passes its failure on; the failure is answered, not thrown.
template <class T>
QCoro::Task<void> settle(QCoro::Task<T> *task, T *into, std::exception_ptr *failure)
{
    // Only the first failure is kept; later ones are swallowed. On a failure the target keeps the
    // value it had, and the caller must look at the failure before using it. All three pointers
    // must stay valid until the task is done.
    try {
        *into = co_await std::move(*task);
    } catch (...) {
        if (!*failure)
            *failure = std::current_exception();
    }
}


} // namespace

namespace book_browse {

bool isComicItem(const AggregatedItem &item) { return item.isComic(); }

// Comics are ruled out first, then the server's type decides, and only an item of some other type
// is left to isAudiobook. Together with isComicItem and isBookItem this puts an item in exactly
// one kind.
bool isAudiobookItem(const AggregatedItem &item)
{
    if (isComicItem(item))
        return false;
    const std::string_view type = item.rawType();
    if (type == "AudioBook" || type == "Audio")
        return true;
    if (type == "Book")
        return false;
    return item.isAudiobook();
}

// Book is whatever remains after the other two kinds, so an item of an unfamiliar type that is
// neither comic nor audiobook counts as a book.
bool isBookItem(const AggregatedItem &item) { return !isAudiobookItem(item) && !isComicItem(item); }

bool matchesScope(const AggregatedItem &item, BookScope scope)
{
    switch (scope) {
    case BookScope::all:
        return true;
    case BookScope::books:
        return isBookItem(item);
    case BookScope::audiobooks:
        return isAudiobookItem(item);
    case BookScope::comics:
        return isComicItem(item);
    }
    return true;
}

// Rounds down to whole minutes and shows hours only from one hour on: 5430 seconds are 90 minutes
// and give "1h 30m", 59 seconds give "0m".
QString formatBookDuration(std::chrono::microseconds duration)
{
    const qint64 minutes = std::chrono::duration_cast<std::chrono::minutes>(duration).count();
    const qint64 h = minutes / 60;
    const qint64 m = minutes % 60;
    if (h < 1)
        return QString::number(m) + QLatin1Char('m');
    return QString::number(h) + QStringLiteral("h ") + QString::number(m) + QLatin1Char('m');
}

// Turns the raw answers into the shelves without any request. The numbered steps build on each
// other: the merged titles need the book and audiobook shelves, the author sets need those shelves
// after their fallbacks, and the counts and the hero need the finished rows. Keep the order when
// adding a step.
BookShelves deriveShelves(const BookAnswers &a, const QString &libraryId, bool audiobookLibrary, const QString &serverId,
                          const AppLocalizations &l10n)
{
    BookShelves s;
    // 1, 2: continue and all titles.
    s.continueRow = a.continueRow;
    HomeRow all = a.allTitles;
    all.id = QStringLiteral("allTitles_") + libraryId;
    // The combined list as it was loaded. Step 6 may replace the items of the row, while comics
    // and authors are still looked for in this list.
    const AggregatedItemList unmergedTitles = a.allTitles.items;
    // 3: latest books, and the comics among them.
    AggregatedItemList latestComics;
    if (a.latestBooks) {
        HomeRow latest = *a.latestBooks;
        // The request for type Book brings comics along, so one answer is split in two here: books
        // stay in this row, comics go to latestComics.
        latest.items = keep(a.latestBooks->items, isBookItem);
        latest.id = QStringLiteral("latestBooks_") + libraryId;
        s.latestBooksRow = latest;
        latestComics = keep(a.latestBooks->items, isComicItem);
    }
    // 4: all books, else the latest books.
    if (a.allBooks) {
        // The book shelf falls back to the latest books when the full list holds no books, so it
        // is not empty while the latest shelf shows some. An absent answer, as in an audiobook
        // library, leaves the row unset.
        AggregatedItemList books = keep(a.allBooks->items, isBookItem);
        if (books.empty() && hasItems(s.latestBooksRow))
            books = s.latestBooksRow->items;
        HomeRow row = *a.allBooks;
        row.items = books;
        row.id = QStringLiteral("allBooks_") + libraryId;
        row.title = l10n.books();
        s.allBooksRow = row;
    }
    // 5: audiobooks.
    {
        HomeRow latest = a.latestAudiobooks;
        latest.items = keep(a.latestAudiobooks.items, isAudiobookItem);
        latest.id = QStringLiteral("latestAudiobooks_") + libraryId;
        s.latestAudiobooksRow = latest;
        // The same fallback as for books, but these rows are always set, which is why later steps
        // dereference them without a test.
        AggregatedItemList audiobooks = keep(a.allAudiobooks.items, isAudiobookItem);
        if (audiobooks.empty() && !latest.items.empty())
            audiobooks = latest.items;
        HomeRow row = a.allAudiobooks;
        row.items = audiobooks;
        row.id = QStringLiteral("allAudiobooks_") + libraryId;
        row.title = l10n.audiobooks();
        s.allAudiobooksRow = row;
    }
    // 6: the merged titles.
    {
        // Books, audiobooks and comics are disjoint kinds, so joining the three lists cannot bring
        // in one item under two of them. When all three are empty, the row keeps the items as
        // loaded.
        AggregatedItemList merged;
        if (s.allBooksRow)
            merged = s.allBooksRow->items;
        merged.insert(merged.end(), s.allAudiobooksRow->items.begin(), s.allAudiobooksRow->items.end());
        const AggregatedItemList comics = keep(unmergedTitles, isComicItem);
        merged.insert(merged.end(), comics.begin(), comics.end());
        if (!merged.empty())
            all.items = sortedBySortName(std::move(merged));
    }
    s.allRow = all;
    // 7: comics, each id once, in first place.
    QStringList comicOrder;
    // The order list remembers where an id first appeared, the map keeps the item seen last. With
    // latest comics A, B and titles B, C the result is A, B, C, and B carries the data from the
    // titles.
    std::map<QString, AggregatedItem> comicById;
    const auto addComic = [&](const AggregatedItem &item) {
        if (!comicById.count(item.id()))
            comicOrder << item.id();
        comicById.insert_or_assign(item.id(), item);
    };
    for (const AggregatedItem &item : latestComics)
        addComic(item);
    for (const AggregatedItem &item : keep(unmergedTitles, isComicItem))
        addComic(item);
    // An audiobook library gets no comic shelves, though comicCount below still counts what was
    // found.
    if (!audiobookLibrary && !comicOrder.isEmpty()) {
        AggregatedItemList distinct;
        for (const QString &id : comicOrder)
            distinct.push_back(comicById.at(id));
        HomeRow latest;
        latest.id = QStringLiteral("latestComics_") + libraryId;
        latest.title = l10n.latestComics();
        // With no comics among the latest books, the row shows all known comics instead. Its total
        // is the number of distinct comics in both cases, so it can exceed the items shown.
        latest.items = latestComics.empty() ? distinct : latestComics;
        latest.totalCount = distinct.size();
        s.latestComicsRow = latest;
        HomeRow allComics;
        allComics.id = QStringLiteral("allComics_") + libraryId;
        allComics.title = l10n.comics();
        allComics.items = sortedBySortName(distinct);
        allComics.totalCount = qint64(distinct.size());
        s.allComicsRow = allComics;
    }
    // 8: last played.
    s.lastPlayedRow = a.lastPlayed;
    // 9: who wrote the books, who wrote or reads the audiobooks.
    const auto addPeople = [](const AggregatedItem &item, QSet<QString> &names, QSet<QString> &ids) {
        // Names are stored in lower case and ids unchanged, because scopedAuthorsRow looks them up
        // in just that form.
        for (const Json *p : authorEntries(item)) {
            if (const QString name = textOf(field(*p, "Name")); !name.isEmpty())
                names.insert(name.toLower());
            if (const QString id = textOf(field(*p, "Id")); !id.isEmpty())
                ids.insert(id);
        }
    };
    const auto addArtists = [](const AggregatedItem &item, QSet<QString> &names) {
        if (const QString artist = textOf(item.raw("AlbumArtist")); !artist.isEmpty())
            names.insert(artist.toLower());
        for (const QString &name : textsOf(item.raw("Artists")))
            names.insert(name.toLower());
    };
    // Books supply their author entries and the album artist fields. Audiobooks below also supply
    // ArtistItems, which carry ids, so their authors can be matched by id as well as by name.
    if (s.allBooksRow) {
        for (const AggregatedItem &item : s.allBooksRow->items) {
            addPeople(item, s.bookAuthorNames, s.bookAuthorIds);
            addArtists(item, s.bookAuthorNames);
        }
    }
    for (const AggregatedItem &item : s.allAudiobooksRow->items) {
        if (const Json *artists = item.raw("ArtistItems"); artists && artists->is_array()) {
            for (const Json &artist : *artists) {
                if (!artist.is_object())
                    continue;
                if (const QString name = textOf(field(artist, "Name")); !name.isEmpty())
                    s.audiobookAuthorNames.insert(name.toLower());
                if (const QString id = textOf(field(artist, "Id")); !id.isEmpty())
                    s.audiobookAuthorIds.insert(id);
            }
        }
        addArtists(item, s.audiobookAuthorNames);
        addPeople(item, s.audiobookAuthorNames, s.audiobookAuthorIds);
    }
    // 10: the authors shelf, with the authors the books name.
    {
        HomeRow authors = a.authors;
        // Guards against duplicates by lower-case name: it starts with the authors the server
        // listed and grows with each one made here. An item that occurs in both parts of the walk
        // therefore adds its authors once.
        QSet<QString> known;
        for (const AggregatedItem &item : authors.items)
            known.insert(item.name().toLower());
        AggregatedItemList made;
        AggregatedItemList walk = s.allBooksRow ? s.allBooksRow->items : AggregatedItemList{};
        walk.insert(walk.end(), unmergedTitles.begin(), unmergedTitles.end());
        for (const AggregatedItem &item : walk) {
            for (const Json *p : authorEntries(item)) {
                const QString name = textOf(field(*p, "Name"));
                if (name.isEmpty() || known.contains(name.toLower()))
                    continue;
                known.insert(name.toLower());
                const QString id = textOf(field(*p, "Id"));
                Json raw{{"Id", (id.isEmpty() ? name : id).toStdString()}, {"Name", name.toStdString()}, {"Type", "Person"}};
                if (const QString tag = textOf(field(*p, "PrimaryImageTag")); !tag.isEmpty())
                    raw["ImageTags"] = Json{{"Primary", tag.toStdString()}};
                made.push_back(AggregatedItem(id.isEmpty() ? name : id, serverId, std::move(raw)));
            }
        }
        // Only when authors were added is the list sorted again and the total set to its length.
        // Otherwise the server's order and total stay.
        if (!made.empty()) {
            AggregatedItemList list = authors.items;
            list.insert(list.end(), made.begin(), made.end());
            std::stable_sort(list.begin(), list.end(), [](const AggregatedItem &x, const AggregatedItem &y) {
                return x.name().toLower() < y.name().toLower();
            });
            authors.items = list;
            authors.totalCount = qint64(list.size());
        }
        s.authorsRow = authors;
    }
    // 11.
    s.favoritesRow = a.favorites;
    s.genresRow = a.genres;
    s.collectionsRow = a.collections;
    s.seriesSource = a.seriesSource;
    // 12-14: the counts.
    const int books = s.allBooksRow ? int(s.allBooksRow->items.size()) : 0;
    // The count for type Book includes comics, so it is ignored when no real book is on the shelf.
    // Otherwise the larger number wins: a count of 40 with 25 books loaded gives 40, a count of 0
    // after a failed request gives 25.
    s.bookCount = books == 0 ? 0 : std::max(a.bookCount, books);
    s.audiobookCount = std::max(a.audiobookCount, int(s.allAudiobooksRow->items.size()));
    s.comicCount = int(comicOrder.size());
    // 15: the hero.
    for (const std::optional<HomeRow> *row : {&s.continueRow, &s.latestBooksRow, &s.latestAudiobooksRow, &s.latestComicsRow}) {
        if (hasItems(*row)) {
            s.heroItem = (*row)->items.front();
            break;
        }
    }
    // 16-18.
    s.totalCount = s.allRow->totalCount >= 1 ? int(s.allRow->totalCount) : int(s.allRow->items.size());
    s.genreCount = int(s.genresRow->items.size());
    s.authorBaseCount = s.authorsRow->totalCount >= 1 ? int(s.authorsRow->totalCount) : int(s.authorsRow->items.size());
    return s;
}

QList<BookScope> availableScopes(const BookShelves &s)
{
    // The scope all is offered even for an empty library, so there is always a scope to fall back
    // to.
    QList<BookScope> out{BookScope::all};
    if (s.bookCount >= 1)
        out << BookScope::books;
    if (s.audiobookCount >= 1)
        out << BookScope::audiobooks;
    if (s.comicCount >= 1)
        out << BookScope::comics;
    return out;
}

bool isMixedLibrary(const BookShelves &s, bool audiobookLibrary)
{
    if (audiobookLibrary)
        return false;
    // Mixed means at least two kinds are present: 12 books, 3 audiobooks and no comics give 1 + 1
    // + 0 = 2.
    return int(s.bookCount > 0) + int(s.audiobookCount > 0) + int(s.comicCount > 0) >= 2;
}

// Groups the items of the scope by their trimmed SeriesName and makes one tile for each group of
// two or more. With two items of "Saga" and one of "Solo", the row holds a single tile "Saga" with
// a ChildCount of 2. Gives nothing when no group is large enough.
std::optional<HomeRow> seriesRow(const AggregatedItemList &source, BookScope scope, const QString &libraryId,
                                 const AppLocalizations &l10n)
{
    if (source.empty())
        return std::nullopt;
    // A QHash has no dependable order, so the names are also listed in order of first appearance.
    QStringList order;
    QHash<QString, AggregatedItemList> groups;
    for (const AggregatedItem &item : source) {
        if (!matchesScope(item, scope))
            continue;
        const QString name = textOf(item.raw("SeriesName")).trimmed();
        if (name.isEmpty())
            continue;
        if (!groups.contains(name))
            order << name;
        groups[name].push_back(item);
    }
    AggregatedItemList series;
    for (const QString &name : order) {
        const AggregatedItemList &members = groups[name];
        if (members.size() < 2)
            continue;
        Json raw{{"Name", name.toStdString()}, {"Type", "BookSeries"}, {"ChildCount", members.size()}};
        // The first member with a cover lends it to the series. The tag is stored with that
        // member's id, because the image belongs to the member; imageUrlOf reads the pair.
        for (const AggregatedItem &member : members) {
            if (const std::optional<QString> tag = member.primaryImageTag(); tag && !tag->isEmpty()) {
                raw["PrimaryImageItemId"] = member.id().toStdString();
                raw["PrimaryImageTag"] = tag->toStdString();
                break;
            }
        }
        // This id is made up here and means nothing to the server. The prefix keeps it apart from
        // real item ids.
        const QString id = QStringLiteral("bookSeries:") + name;
        raw["Id"] = id.toStdString();
        series.push_back(AggregatedItem(id, members.front().serverId(), std::move(raw)));
    }
    if (series.empty())
        return std::nullopt;
    std::stable_sort(series.begin(), series.end(),
                     [](const AggregatedItem &a, const AggregatedItem &b) { return a.name() < b.name(); });
    HomeRow row;
    row.id = QStringLiteral("bookSeries_") + libraryId;
    row.title = l10n.series();
    row.items = series;
    row.totalCount = qint64(series.size());
    return row;
}

// Narrows the authors shelf to a scope with the name and id sets from deriveShelves. All returns
// the shelf as it is and comics have none; the other scopes give nothing rather than an empty row.
std::optional<HomeRow> scopedAuthorsRow(const BookShelves &s, BookScope scope)
{
    if (!hasItems(s.authorsRow))
        return std::nullopt;
    if (scope == BookScope::all)
        return s.authorsRow;
    if (scope == BookScope::comics)
        return std::nullopt;
    AggregatedItemList accepted;
    for (const AggregatedItem &author : s.authorsRow->items) {
        const QString name = author.name().toLower();
        const QString id = author.id();
        const bool books = s.bookAuthorNames.contains(name) || s.bookAuthorIds.contains(id);
        const bool audio = s.audiobookAuthorNames.contains(name) || s.audiobookAuthorIds.contains(id);
        // An author found in neither set goes to the audiobooks. So someone known only from books
        // appears under books, someone known from both appears in both, and an unknown one under
        // audiobooks alone.
        if (scope == BookScope::books ? books : (audio || !books))
            accepted.push_back(author);
    }
    if (accepted.empty())
        return std::nullopt;
    HomeRow row = *s.authorsRow;
    row.items = accepted;
    row.totalCount = qint64(accepted.size());
    return row;
}

QList<HomeRow> composeRows(const BookShelves &s, BookScope scope, bool audiobookLibrary, const QString &libraryId,
                           const AppLocalizations &l10n, int *seriesCount)
{
    // The series are worked out for each scope because the caller wants their number, even though
    // the row itself is shown only under all.
    const std::optional<HomeRow> series = seriesRow(s.seriesSource, scope, libraryId, l10n);
    if (seriesCount)
        *seriesCount = series ? int(series->items.size()) : 0;
    const bool all = scope == BookScope::all;
    std::optional<HomeRow> continued = s.continueRow;
    // The continue row mixes kinds, so it is filtered here on a copy. The latest and full shelves
    // were already split by kind in deriveShelves.
    if (continued && !all)
        continued->items = keep(continued->items, [scope](const AggregatedItem &i) { return matchesScope(i, scope); });
    std::optional<HomeRow> allShelf;
    switch (scope) {
    case BookScope::all:
        allShelf = s.allRow;
        // The wider title is used only in a mixed library; with a single kind the row keeps the
        // title it was loaded with.
        if (allShelf && isMixedLibrary(s, audiobookLibrary))
            allShelf->title = l10n.allTitles();
        break;
    case BookScope::books:
        allShelf = s.allBooksRow;
        if (allShelf)
            allShelf->title = l10n.books();
        break;
    case BookScope::audiobooks:
        allShelf = s.allAudiobooksRow;
        if (allShelf)
            allShelf->title = l10n.audiobooks();
        break;
    case BookScope::comics:
        allShelf = s.allComicsRow;
        break;
    }
    // The order of these insertions is the order of the rows on the page. Unset and empty rows may
    // be added freely, as the loop at the end drops them.
    QList<std::optional<HomeRow>> picked;
    picked << continued;
    if ((all || scope == BookScope::books) && !audiobookLibrary)
        picked << s.latestBooksRow;
    if (all || scope == BookScope::audiobooks)
        picked << s.latestAudiobooksRow;
    if ((all || scope == BookScope::comics) && !audiobookLibrary)
        picked << s.latestComicsRow;
    if (all)
        picked << s.lastPlayedRow << series;
    picked << scopedAuthorsRow(s, scope);
    if (all)
        picked << s.genresRow << s.collectionsRow << s.favoritesRow;
    picked << allShelf;
    QList<HomeRow> out;
    for (const std::optional<HomeRow> &row : picked) {
        if (hasItems(row))
            out << *row;
    }
    return out;
}

// Collections and series show their number of items, or nothing when it is missing or zero. Other
// items go through a ladder: the first author entry, the album artist, the series name, the first
// artist. A music artist gets no subtitle.
QString subtitleOf(const AggregatedItem &item, const AppLocalizations &l10n)
{
    const QString type = typeOf(item);
    if (type == u"BoxSet") {
        const qint64 n = item.childCount().value_or(0);
        return n > 0 ? l10n.itemCountLabel(int(n)) : QString();
    }
    if (type == u"BookSeries") {
        const qint64 n = item.childCount().value_or(0);
        return n > 0 ? l10n.bookSeriesItemCount(int(n)) : QString();
    }
    if (type == u"MusicArtist")
        return {};
    const QList<const Json *> authors = authorEntries(item);
    if (!authors.isEmpty()) {
        // Only the first author entry is tried; if it has no name, the search goes on with the
        // album artist.
        if (const QString name = textOf(field(*authors.first(), "Name")); !name.isEmpty())
            return name;
    }
    if (const QString artist = textOf(item.raw("AlbumArtist")); !artist.isEmpty())
        return artist;
    if (const QString series = textOf(item.raw("SeriesName")); !series.isEmpty())
        return series;
    const QStringList artists = textsOf(item.raw("Artists"));
    return artists.isEmpty() ? QString() : artists.first();
}

// Looks for a cover from the closest source outwards: the item itself, a named owner, the album,
// then the series or parent. Each step needs both a tag and an id, and an incomplete pair moves on
// to the next one.
std::optional<QString> imageUrlOf(const ImageApi &images, const AggregatedItem &item)
{
    constexpr int kHeight = 400;
    if (const std::optional<QString> tag = item.primaryImageTag(); tag && !tag->isEmpty())
        return images.getPrimaryImageUrl(item.id(), std::nullopt, kHeight, *tag);
    // This pair is how the series tiles made by seriesRow carry a member's cover.
    const QString tag = textOf(item.raw("PrimaryImageTag"));
    const QString owner = textOf(item.raw("PrimaryImageItemId"));
    if (!tag.isEmpty() && !owner.isEmpty())
        return images.getPrimaryImageUrl(owner, std::nullopt, kHeight, tag);
    const QString albumTag = textOf(item.raw("AlbumPrimaryImageTag"));
    const QString album = textOf(item.raw("AlbumId"));
    if (!albumTag.isEmpty() && !album.isEmpty())
        return images.getPrimaryImageUrl(album, std::nullopt, kHeight, albumTag);
    QString parentTag = textOf(item.raw("SeriesPrimaryImageTag"));
    if (parentTag.isEmpty())
        parentTag = textOf(item.raw("ParentPrimaryImageTag"));
    QString parent = textOf(item.raw("SeriesId"));
    if (parent.isEmpty())
        parent = textOf(item.raw("ParentPrimaryImageItemId"));
    if (parent.isEmpty())
        parent = textOf(item.raw("ParentId"));
    if (!parentTag.isEmpty() && !parent.isEmpty())
        return images.getPrimaryImageUrl(parent, std::nullopt, kHeight, parentTag);
    return std::nullopt;
}

// The time left from the runtime and the percentage played: a runtime of 10 hours at 25 percent
// leaves 7.5 hours. No progress gives the full runtime, 100 or more gives zero, and an unknown
// runtime gives nothing.
std::optional<std::chrono::microseconds> remainingFor(const AggregatedItem &item)
{
    const std::optional<Micros> runtime = item.runtime();
    if (!runtime)
        return std::nullopt;
    const std::optional<double> played = item.playedPercentage();
    if (!played || *played <= 0)
        return *runtime;
    if (*played >= 100)
        return std::chrono::microseconds(0);
    return std::chrono::microseconds(qint64(std::llround(double(runtime->count()) * (1.0 - *played / 100.0))));
}

} // namespace book_browse

BookBrowseViewModel::BookBrowseViewModel(BookBrowseCollaborators collaborators, std::optional<QString> collectionType,
                                         QString libraryId, QObject *parent)
    : QObject(parent)
    , m_c(std::move(collaborators))
    , m_collectionType(std::move(collectionType))
    , m_libraryId(std::move(libraryId))
{
    // Both collaborators are dereferenced without further tests from here on, so a missing one
    // ends the program at once.
    if (!m_c.client || !m_c.rows)
        qFatal("BookBrowseViewModel needs a client and a row loader");
}

// Closes the source of the load tickets before the members go. A load that is still waiting tests
// its ticket before it touches them again.
BookBrowseViewModel::~BookBrowseViewModel() { m_loads.close(); }

// The server's base URL serves as its id, the same value that load passes on to the row requests.
QString BookBrowseViewModel::serverId() const { return m_c.client->baseUrl(); }
const ImageApi &BookBrowseViewModel::imageApi() const { return m_c.rows->imageApi(); }

// Plain Audio items count as audiobooks only in an audiobook library; elsewhere only the type
// AudioBook is asked for.
QStringList BookBrowseViewModel::audiobookTypes() const
{
    return isAudiobookLibrary() ? QStringList{QStringLiteral("AudioBook"), QStringLiteral("Audio")}
                                : QStringList{QStringLiteral("AudioBook")};
}

QStringList BookBrowseViewModel::combinedTypes() const
{
    return isAudiobookLibrary() ? QStringList{QStringLiteral("AudioBook"), QStringLiteral("Audio")}
                                : QStringList{QStringLiteral("Book"), QStringLiteral("AudioBook")};
}

void BookBrowseViewModel::setScope(BookScope scope)
{
    if (scope == m_scope)
        return;
    // The scope must be set before compose, which reads it, and the signal comes last so that
    // listeners find the new rows.
    m_scope = scope;
    compose();
    emit changed();
}

void BookBrowseViewModel::compose()
{
    // Refreshes the rows and the series count together, so the two always belong to the same
    // scope.
    m_rows = book_browse::composeRows(m_shelves, m_scope, isAudiobookLibrary(), m_libraryId, currentAppLocalizations(),
                                      &m_seriesCount);
}

int BookBrowseViewModel::authorCount() const
{
    const std::optional<HomeRow> scoped = book_browse::scopedAuthorsRow(m_shelves, m_scope);
    if (!scoped)
        return m_shelves.authorBaseCount;
    return scoped->totalCount >= 1 ? int(scoped->totalCount) : int(scoped->items.size());
}

QStringList BookBrowseViewModel::scopedTypes() const
{
    if (isAudiobookLibrary())
        return audiobookTypes();
    switch (m_scope) {
    case BookScope::all:
        return combinedTypes();
    // Books and comics share the type Book, so a list opened with these types holds both kinds and
    // needs a filter of its own to tell them apart.
    case BookScope::books:
    case BookScope::comics:
        return {QStringLiteral("Book")};
    case BookScope::audiobooks:
        return audiobookTypes();
    }
    return combinedTypes();
}

// Chooses the item types for the full list behind a row by the row's id. The ids are those given
// in deriveShelves or by the loaders, so a changed prefix there must be changed here too. Rows not
// named here follow the current scope.
QStringList BookBrowseViewModel::seeAllTypesFor(const HomeRow &row) const
{
    const QString &id = row.id;
    const QString &L = m_libraryId;
    if (id == QStringLiteral("latestBooks_") + L || id.startsWith(QLatin1String("allBooks_")))
        return {QStringLiteral("Book")};
    if (id == QStringLiteral("latestAudiobooks_") + L || id == QStringLiteral("lastPlayed_") + L
        || id.startsWith(QLatin1String("allAudiobooks_")))
        return audiobookTypes();
    if (id == QStringLiteral("latestComics_") + L || id == QStringLiteral("allComics_") + L)
        return {QStringLiteral("Book")};
    return scopedTypes();
}

bool BookBrowseViewModel::rowCanMixFormats(const HomeRow &row) const
{
    // Only under all, and only in a mixed library, can one row hold several kinds. The single-kind
    // shelves are left out, as their items were filtered when the shelves were made.
    return isMixedLibrary() && m_scope == BookScope::all
           && (row.rowType == HomeRowType::resume || row.id == QStringLiteral("favorites_") + m_libraryId
               || row.id == QStringLiteral("allTitles_") + m_libraryId);
}

QCoro::Task<void> BookBrowseViewModel::refresh()
{
    // Emptying the rows and signalling first lets the page drop its old content before the
    // requests begin.
    m_rows.clear();
    emit changed();
    co_await load();
}

// Runs in three phases: find out the library's kind, start all row requests, then gather the
// answers and replace the shelves in one step. Until that last step the old shelves and rows stay
// in place, so a failed or overtaken load does not leave half of a new state.
QCoro::Task<void> BookBrowseViewModel::load()
{
    // The ticket ties this run to the view model; when it no longer holds, the run ends without
    // writing to the members.
    const FlowTicket ticket = m_loads.start(this);
    // Local copies keep the client and the row source alive for the whole coroutine, even if the
    // view model goes away during a wait.
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const std::shared_ptr<RowDataSource> source = m_c.rows;
    const QString libraryId = m_libraryId;
    const QString server = client->baseUrl();
    m_isLoading = true;
    emit changed();

    // Starts from the type known so far. It is replaced only by a non-empty answer, so a failed
    // folder request leaves it as it was.
    std::optional<QString> collectionType = m_collectionType;
    try {
        const Json folder = co_await client->itemsApi().getItem(libraryId);
        if (const Json *type = field(folder, "CollectionType"); type && type->is_string()) {
            const QString lower = textOf(type).toLower();
            if (!lower.isEmpty())
                collectionType = lower;
        }
    } catch (const std::exception &error) {
        qCDebug(lcBookBrowse) << "the library folder failed:" << error.what();
    }
    // This test must come before the next line, the first to touch a member after a wait.
    if (!ticket)
        co_return;
    m_collectionType = collectionType;
    // The library's kind and the type lists are taken only now, after the collection type is
    // updated, as they decide which requests are made.
    const bool audiobookLibrary = isAudiobookLibrary();
    const QStringList audiobooks = audiobookTypes();
    const QStringList combined = combinedTypes();
    const QStringList bookType{QStringLiteral("Book")};
    const AppLocalizations &l10n = currentAppLocalizations();
    const QString continueTitle = audiobookLibrary ? l10n.continueListening() : l10n.continueReading();
    const QString latestBooksTitle = l10n.latestBooks();
    const QString latestAudiobooksTitle = l10n.latestAudiobooks();
    const QString booksTitle = l10n.books();
    const QString audiobooksTitle = l10n.audiobooks();
    const QString allTitle = audiobookLibrary ? audiobooksTitle : booksTitle;
    const QString dateCreated = QStringLiteral("DateCreated");
    const QString sortName = QStringLiteral("SortName");
    const QString descending = QStringLiteral("Descending");
    const std::optional<QString> parent = libraryId;

    // Fourteen requests at once (a task runs as soon as it is made), awaited together.
    QCoro::Task<HomeRow> a = source->libraries().loadBookResume(libraryId, server, combined, continueTitle);
    // Optional tasks stand for requests that only one kind of library makes: the latest and the
    // full book list are skipped in an audiobook library, the last played row is made only there.
    std::optional<QCoro::Task<HomeRow>> b;
    if (!audiobookLibrary)
        b.emplace(source->libraries().loadLibraryItemsByType(libraryId, server, bookType, dateCreated, latestBooksTitle, descending));
    QCoro::Task<HomeRow> c =
        source->libraries().loadLibraryItemsByType(libraryId, server, audiobooks, dateCreated, latestAudiobooksTitle, descending);
    std::optional<QCoro::Task<HomeRow>> d;
    if (audiobookLibrary)
        d.emplace(source->libraries().loadLibraryLastPlayed(libraryId, server, audiobooks));
    QCoro::Task<HomeRow> e = source->libraries().loadBookAuthors(libraryId, server);
    QCoro::Task<HomeRow> f = source->libraries().loadLibraryFavorites(libraryId, server, combined);
    QCoro::Task<HomeRow> g = source->paging().loadGenres(server, combined, parent);
    QCoro::Task<HomeRow> h = bookCollectionsOf(client, source, libraryId, audiobookLibrary);
    std::optional<QCoro::Task<HomeRow>> i;
    if (!audiobookLibrary)
        i.emplace(source->libraries().loadLibraryItemsByType(libraryId, server, bookType, sortName, booksTitle));
    QCoro::Task<HomeRow> j = source->libraries().loadLibraryItemsByType(libraryId, server, audiobooks, sortName, audiobooksTitle);
    QCoro::Task<HomeRow> k = source->libraries().loadLibraryItemsByType(libraryId, server, combined, sortName, allTitle);
    QCoro::Task<AggregatedItemList> l = seriesSourceOf(client, libraryId, combined);
    // An audiobook library needs no book count, so a ready 0 takes the place of the request.
    QCoro::Task<int> m = audiobookLibrary ? readyCount(0) : book_browse::countOf(client, libraryId, bookType);
    QCoro::Task<int> n = book_browse::countOf(client, libraryId, audiobooks);

    book_browse::BookAnswers answers;
    // Holds the first failure from settle. Waiting goes on after it, so the remaining requests are
    // finished before the result is judged.
    std::exception_ptr failure;
    std::optional<HomeRow> latestBooks, lastPlayed, allBooks;
    HomeRow latestAudiobooksRow, favoritesRow, genresRow, collectionsRow, allAudiobooksRow, allTitlesRow;
    answers.continueRow = co_await std::move(a);
    if (b) {
        HomeRow row;
        co_await settle(&*b, &row, &failure);
        // Set even when the request failed; this does no harm, since the failure test below
        // returns before the row is used.
        latestBooks = row;
    }
    co_await settle(&c, &latestAudiobooksRow, &failure);
    if (d) {
        HomeRow row;
        co_await settle(&*d, &row, &failure);
        lastPlayed = row;
    }
    answers.authors = co_await std::move(e);
    co_await settle(&f, &favoritesRow, &failure);
    co_await settle(&g, &genresRow, &failure);
    co_await settle(&h, &collectionsRow, &failure);
    if (i) {
        HomeRow row;
        co_await settle(&*i, &row, &failure);
        allBooks = row;
    }
    co_await settle(&j, &allAudiobooksRow, &failure);
    co_await settle(&k, &allTitlesRow, &failure);
    // These three catch their own failures and answer with an empty list or 0, so they need no
    // settle and cannot make the whole load fail.
    answers.seriesSource = co_await std::move(l);
    answers.bookCount = co_await std::move(m);
    answers.audiobookCount = co_await std::move(n);
    // The last wait is over, so one test covers everything below: shelves, scope and rows change
    // without a break in between.
    if (!ticket)
        co_return;
    // One failed row request gives up the whole load. The shelves and rows are not touched, only
    // the loading flag is cleared and signalled.
    if (failure) {
        qCDebug(lcBookBrowse).noquote() << "the book library's load failed:" << failureReason(failure);
        m_isLoading = false;
        emit changed();
        co_return;
    }
    answers.latestBooks = latestBooks;
    answers.latestAudiobooks = latestAudiobooksRow;
    answers.lastPlayed = lastPlayed;
    answers.favorites = favoritesRow;
    answers.genres = genresRow;
    answers.collections = collectionsRow;
    answers.allBooks = allBooks;
    answers.allAudiobooks = allAudiobooksRow;
    answers.allTitles = allTitlesRow;
    m_shelves = book_browse::deriveShelves(answers, libraryId, audiobookLibrary, server, l10n);
    // The chosen scope may have lost its items: with comics selected and no comic left, the page
    // returns to all. This has to come after the new shelves are set and before compose reads the
    // scope.
    if (!availableScopes().contains(m_scope))
        m_scope = BookScope::all;
    compose();
    m_isLoading = false;
    emit changed();
}

} // namespace tarvo
