/*
 * Loads genre cards for a grid and then refines them in place. A load takes a ticket, replaces the
 * whole card list from either the library or the server-wide source, and then lets the artwork
 * step correct single cards. The ticket is tested again after the requests, so a late answer does
 * not change the cards. Steps share m_cards, which processCard may shorten while other cards of
 * its batch still wait; a card is therefore found by its id and not by a remembered position.
 * Views hear of changes through notify, which is silent once dispose has run.
 */
#include "data/viewmodels/genre_grid_view_model.h"

#include "data/catalogue/genre_helpers.h"
#include "data/repositories/repository_support.h"
#include "server_core/api/image_api.h"
#include "server_core/api/items_api.h"
#include "server_core/json_readers.h"
#include "server_core/media_server_client.h"

#include <QLoggingCategory>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <random>

Q_LOGGING_CATEGORY(lcGenres, "tarvotv.network")

namespace tarvo {

namespace {

// Reads a count that comes as a number or as text: " 12 " gives 12, while "many", a null pointer
// or a value toInt cannot read gives 0. loadLibrary adds several of these, so a missing counter
// adds nothing.
std::int64_t numberOf(const Json *v)
{
    if (!v)
        return 0;
    if (v->is_string()) {
        bool ok = false;
        const qint64 n = QString::fromStdString(v->get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? n : 0;
    }
    return jsonread::toInt(v).value_or(0);
}

// Builds a card from the genre's own pictures. Without a usable one it returns early with
// needsFallback set and both addresses empty, which later makes processCard look among the genre's
// items.
GenreCardData genreCard(const Json &genre, qint64 count, const ImageApi &images, int width)
{
    GenreCardData card;
    card.id = jsonread::idText(jsonread::find(genre, "Id")).value_or(QString());
    card.name = jsonread::str(genre, "Name");
    card.itemCount = count;
    const QString primary = jsonread::str(genre, "PrimaryImageTag");
    const QString thumb = jsonread::str(jsonread::find(jsonread::find(genre, "ImageTags"), "Thumb"));
    // A missing ratio counts as 1.0, so a primary picture qualifies only when the server states
    // that it is taller than wide: 0.67 passes, 1.0 and 1.78 do not. A thumb needs no such test
    // and is preferred when both exist.
    const double aspect = jsonread::toNumber(jsonread::find(genre, "PrimaryImageAspectRatio")).value_or(1.0);
    const bool own = (!primary.isEmpty() && aspect < 1.0) || !thumb.isEmpty();
    if (!own) {
        card.needsFallback = true;
        return card;
    }
    card.imageUrl = !thumb.isEmpty() ? images.getThumbImageUrl(card.id, width, thumb)
                                     : images.getPrimaryImageUrl(card.id, width, std::nullopt, primary);
    const QStringList backdrops = jsonread::listOfStrings(jsonread::find(genre, "BackdropImageTags"));
    if (!backdrops.isEmpty())
        card.backdropUrl = images.getBackdropImageUrl(card.id, 960, 0, backdrops.first());
    return card;
}

} // namespace

// An empty library id becomes none here, so the other methods can take a set m_libraryId as the
// single test for library mode.
GenreGridViewModel::GenreGridViewModel(GenreGridCollaborators c, QObject *parent)
    : QObject(parent)
    , m_client(std::move(c.client))
    , m_libraryId(c.libraryId && !c.libraryId->isEmpty() ? c.libraryId : std::nullopt)
    , m_groupItems(std::move(c.groupItems))
    , m_requestWidth(c.requestWidth)
{
}

GenreGridViewModel::~GenreGridViewModel() { m_loads.close(); }

void GenreGridViewModel::dispose()
{
    m_disposed = true;
    m_loads.close();
}

void GenreGridViewModel::notify()
{
    if (!m_disposed)
        emit changed();
}

// The comparison expects lower case, which loadLibrary ensures with toLower. On the all-genres
// page m_collectionType stays empty, so the result is empty too and processCard picks the types
// itself.
QString GenreGridViewModel::includeType() const
{
    if (m_collectionType == QLatin1String("movies"))
        return QStringLiteral("Movie");
    if (m_collectionType == QLatin1String("tvshows"))
        return QStringLiteral("Series");
    if (m_collectionType == QLatin1String("music"))
        return QStringLiteral("MusicAlbum");
    return {};
}

QCoro::Task<void> GenreGridViewModel::load()
{
    const FlowTicket ticket = m_loads.start(this);
    if (!ticket || !m_client)
        co_return;
    // The setting is read once per load and kept, so that the choice of cards and their requests
    // agree even if the user switches it midway.
    m_grouping = m_groupItems && m_groupItems();
    m_usedArtwork.clear();
    bool current = false;
    if (m_libraryId) {
        current = co_await loadLibrary(ticket);
    } else {
        m_loading = true;
        m_failed = false;
        notify();
        current = co_await loadAll(ticket);
    }
    // A stale load leaves without touching m_loading, since the newer load clears the flag itself.
    // A load that failed but is still current goes on: it clears the flag and runs the artwork
    // step over the cards that were there before.
    if (!current)
        co_return;
    m_loading = false;
    notify();
    co_await artwork(ticket);
}

// False when a newer load or the end of the page made this one stale.
QCoro::Task<bool> GenreGridViewModel::loadAll(FlowTicket ticket)
{
    // The coroutine holds its own reference, so the client outlives the requests made here.
    const std::shared_ptr<MediaServerClient> client = m_client;
    try {
        std::vector<Json> genres;
        std::optional<qint64> total;
        // The start index is the number of genres already read. With a stated total of 450 the
        // pages bring 200, 200 and 50, and the short page ends the loop; with 400 the total ends
        // it after two. Without a total, a full last page costs one more request that comes back
        // empty.
        for (;;) {
            GenresQuery q;
            q.sortBy = QStringLiteral("SortName");
            q.sortOrder = QStringLiteral("Ascending");
            q.recursive = true;
            q.startIndex = int(genres.size());
            q.limit = kPageSize;
            q.fields = QStringLiteral("ItemCounts,PrimaryImageAspectRatio");
            q.includeItemTypes = QStringList{QStringLiteral("Movie"), QStringLiteral("Series")};
            const Json answer = co_await client->itemsApi().getGenres(std::move(q));
            if (!ticket)
                co_return false;
            if (!total) {
                if (const Json *t = jsonread::find(answer, "TotalRecordCount"); t && t->is_number_integer())
                    total = t->get<qint64>();
            }
            const std::vector<Json> page = jsonread::listOfMaps(jsonread::find(answer, "Items"));
            for (const Json &g : page)
                genres.push_back(g);
            if (page.empty() || int(page.size()) < kPageSize || (total && qint64(genres.size()) >= *total))
                break;
        }
        const QStringList kinds{QStringLiteral("Movie"), QStringLiteral("Series")};
        QList<GenreCardData> cards;
        for (const Json &g : genres)
            cards.append(genreCard(g, browsableGenreCount(g, kinds), client->imageApi(), m_requestWidth));
        // Replaced only once all pages are in, so a failure on a later page leaves the earlier
        // list whole.
        m_cards = std::move(cards);
    } catch (const std::exception &error) {
        if (!ticket)
            co_return false;
        m_failed = true;
        qCWarning(lcGenres) << "Loading genres failed" << error.what();
    }
    co_return bool(ticket);
}

QCoro::Task<bool> GenreGridViewModel::loadLibrary(FlowTicket ticket)
{
    const std::shared_ptr<MediaServerClient> client = m_client;
    const QString libraryId = *m_libraryId;
    try {
        const Json library = co_await client->itemsApi().getItem(libraryId);
        if (!ticket)
            co_return false;
        GenresQuery q;
        q.parentId = libraryId;
        q.userId = client->userId();
        q.sortBy = QStringLiteral("SortName");
        q.sortOrder = QStringLiteral("Ascending");
        q.recursive = true;
        q.fields = QStringLiteral("ItemCounts,PrimaryImageAspectRatio");
        const Json answer = co_await client->itemsApi().getGenres(std::move(q));
        if (!ticket)
            co_return false;
        QList<GenreCardData> cards;
        for (const Json &g : jsonread::listOfMaps(jsonread::find(answer, "Items"))) {
            // An integer ChildCount is taken as it stands, even 0. Otherwise the kinds are added
            // up: MovieCount 3 and SeriesCount "2" make 5. A result of 0 is not final, because
            // artwork picks such a card for a count request.
            qint64 count = 0;
            if (const Json *child = jsonread::find(g, "ChildCount"); child && child->is_number_integer()) {
                count = child->get<qint64>();
            } else {
                for (const char *key : {"MovieCount", "SeriesCount", "AlbumCount", "SongCount", "ArtistCount", "MusicVideoCount"})
                    count += numberOf(jsonread::find(g, key));
            }
            cards.append(genreCard(g, count, client->imageApi(), m_requestWidth));
        }
        // Name, kind and cards change together, with no wait between them, so the artwork step
        // does not see new cards beside an old or empty kind.
        m_libraryName = jsonread::str(library, "Name");
        m_collectionType = jsonread::str(library, "CollectionType").toLower();
        m_cards = std::move(cards);
    } catch (const std::exception &error) {
        // The cards stay as they were.
        qCDebug(lcGenres) << "library genres not loaded:" << error.what();
        if (!ticket)
            co_return false;
    }
    co_return bool(ticket);
}

QCoro::Task<void> GenreGridViewModel::artwork(FlowTicket ticket)
{
    const bool video = includeType() == QLatin1String("Movie") || includeType() == QLatin1String("Series");
    // The ids are collected before the first request, because processCard removes cards and would
    // upset a loop over m_cards that runs across waits.
    QStringList candidates;
    for (const GenreCardData &card : std::as_const(m_cards)) {
        const bool pick = m_libraryId ? (isMusicLibrary() || card.needsFallback || (m_grouping && video) || card.itemCount == 0)
                                      : (card.needsFallback || m_grouping || card.itemCount == 0);
        if (pick)
            candidates << card.id;
    }
    for (qsizetype start = 0; start < candidates.size(); start += kArtworkBatch) {
        if (!ticket)
            co_return;
        std::vector<QCoro::Task<bool>> batch;
        for (qsizetype i = start; i < std::min(candidates.size(), start + kArtworkBatch); ++i) {
            // The object, id and ticket are parameters and not captures: the closure is a
            // temporary that ends with this statement, while a coroutine's parameters are copied
            // into its frame and last until it finishes.
            batch.push_back([](GenreGridViewModel *self, QString id, FlowTicket t) -> QCoro::Task<bool> {
                co_await self->processCard(id, t);
                co_return true;
            }(this, candidates[i], ticket));
        }
        co_await settleAll<bool>(std::move(batch));
    }
}

QCoro::Task<void> GenreGridViewModel::processCard(QString genreId, FlowTicket ticket)
{
    if (!ticket)
        co_return;
    // Gives the card's present index, or -1 once it is gone. It is asked again after a wait,
    // because another card of the batch may have been removed: when index 2 goes, the card at 5
    // moves to 4.
    const auto at = [this, &genreId]() -> qsizetype {
        for (qsizetype i = 0; i < m_cards.size(); ++i)
            if (m_cards[i].id == genreId)
                return i;
        return -1;
    };
    if (at() < 0)
        co_return;
    const std::shared_ptr<MediaServerClient> client = m_client;
    const bool video = includeType() == QLatin1String("Movie") || includeType() == QLatin1String("Series");
    QStringList include;
    if (!m_libraryId) {
        include = {QStringLiteral("Movie"), QStringLiteral("Series")};
        if (m_grouping)
            include << QStringLiteral("BoxSet");
    } else if (includeType().isEmpty()) {
        include = {QStringLiteral("Movie"), QStringLiteral("Series")};
    } else {
        include = {includeType()};
        if (video && m_grouping)
            include << QStringLiteral("BoxSet");
    }
    ItemsQuery q;
    q.genreIds = QStringList{genreId};
    q.includeItemTypes = include;
    q.excludeItemTypes = QStringList{QStringLiteral("Playlist"), QStringLiteral("Episode"), QStringLiteral("Season"),
                                     QStringLiteral("Folder")};
    q.recursive = true;
    if (m_libraryId)
        q.parentId = *m_libraryId;
    const bool needsSample = m_cards[at()].needsFallback || (m_libraryId && isMusicLibrary());
    try {
        if (!needsSample) {
            // A limit of 0 asks for the total without any items. A missing or zero total removes
            // the card; a positive one replaces the count from the genre list.
            q.limit = 0;
            q.enableTotalRecordCount = true;
            q.collapseBoxSetItems = m_grouping;
            const Json answer = co_await client->itemsApi().getItems(std::move(q));
            if (!ticket || at() < 0)
                co_return;
            const Json *total = jsonread::find(answer, "TotalRecordCount");
            const qint64 count = total ? jsonread::toInt(total).value_or(0) : 0;
            if (count > 0)
                m_cards[at()].itemCount = count;
            else
                m_cards.removeAt(at());
            notify();
            co_return;
        }
        q.sortBy = QStringLiteral("Random");
        q.sortOrder = QStringLiteral("Ascending");
        q.limit = 4;
        q.fields = QStringLiteral("PrimaryImageTag,ImageTags,BackdropImageTags,PrimaryImageAspectRatio");
        q.enableImageTypes = QStringLiteral("Primary,Backdrop,Thumb");
        q.imageTypeLimit = 1;
        if (!m_libraryId || video)
            q.collapseBoxSetItems = m_grouping;
        const Json answer = co_await client->itemsApi().getItems(std::move(q));
        if (!ticket || at() < 0)
            co_return;
        std::vector<Json> items = jsonread::listOfMaps(jsonread::find(answer, "Items"));
        const qint64 count = genrePageCount(answer);
        if (count < 1 || items.empty()) {
            m_cards.removeAt(at());
            notify();
            co_return;
        }
        // This reference points into m_cards. It holds because neither a wait nor a removal comes
        // between here and its last use.
        GenreCardData &card = m_cards[at()];
        card.itemCount = count;
        if (m_libraryId && isMusicLibrary()) {
            // Takes the first sampled item that names a primary picture, directly or under
            // ImageTags. If none does, the first item stands in and its address is built without a
            // tag.
            const Json *chosen = &items.front();
            for (const Json &item : items) {
                if (!jsonread::str(item, "PrimaryImageTag").isEmpty()
                    || !jsonread::str(jsonread::find(jsonread::find(item, "ImageTags"), "Primary")).isEmpty()) {
                    chosen = &item;
                    break;
                }
            }
            QString tag = jsonread::str(*chosen, "PrimaryImageTag");
            if (tag.isEmpty())
                tag = jsonread::str(jsonread::find(jsonread::find(*chosen, "ImageTags"), "Primary"));
            const QString id = jsonread::idText(jsonread::find(*chosen, "Id")).value_or(QString());
            card.imageUrl = client->imageApi().getPrimaryImageUrl(id, m_requestWidth, std::nullopt,
                                                                  tag.isEmpty() ? std::nullopt : std::optional<QString>(tag));
            if (card.backdropUrl.isEmpty())
                card.backdropUrl = card.imageUrl;
        } else if (card.needsFallback) {
            static std::mt19937 shuffler{std::random_device{}()};
            std::shuffle(items.begin(), items.end(), shuffler);
            // The set of used items goes in here and grows just below with no wait between, so
            // what one card took is already known when the next card chooses, even within a batch.
            const GenreArtwork art = resolveGenreFallbackArtwork(m_usedArtwork, client->imageApi(), items, m_requestWidth);
            card.imageUrl = art.imageUrl.value_or(QString());
            card.backdropUrl = art.backdropUrl.value_or(QString());
            if (art.itemId)
                m_usedArtwork.insert(*art.itemId);
        }
        notify();
    } catch (const std::exception &error) {
        // The card stays as it was.
        qCDebug(lcGenres) << "genre artwork not found:" << error.what();
    }
}

} // namespace tarvo
