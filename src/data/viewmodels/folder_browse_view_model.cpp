/*
 * Browses a media server's folders: it loads the list of libraries or one folder's children page
 * by page, keeps a breadcrumb trail, and turns items into card text and image links. loadFolder
 * clears the last result and goes either to loadTopLevel or to loadChildren, which first climbs
 * the parents for the trail and then calls fetchPage; loadMore calls fetchPage again for later
 * pages. The paths share the item list, its counters and one load generation. A coroutine may
 * resume after a newer load or after destruction, so its ticket has to be checked after a co_await
 * before a member is touched.
 */
#include "data/viewmodels/folder_browse_view_model.h"

#include "data/catalogue/playlist_helpers.h"
#include "l10n/app_localizations.h"
#include "server_core/api/image_api.h"
#include "server_core/api/items_api.h"
#include "server_core/http_client_exception.h"
#include "server_core/json_readers.h"
#include "server_core/media_server_client.h"

#include <QLoggingCategory>
#include <QSet>

#include <nlohmann/json.hpp>

Q_LOGGING_CATEGORY(lcFolders, "tarvotv.folders")

namespace tarvo {

namespace {

// A local id for the list of libraries. loadFolder catches it, like an empty id, and takes the
// libraries instead of asking the server for a folder of this name.
const QString kRoot = QStringLiteral("root");

// The simple form sorts by name alone and asks for no total, which leaves the server less to work
// out. fetchPage must then judge from the page's length whether more follows.
ItemsQuery childrenQuery(const QString &folderId, int startIndex, bool simple)
{
    ItemsQuery q;
    q.parentId = folderId;
    q.recursive = false;
    q.sortBy = simple ? QStringLiteral("SortName") : QStringLiteral("IsFolder,SortName");
    q.sortOrder = QStringLiteral("Ascending");
    q.startIndex = startIndex;
    q.limit = FolderBrowseViewModel::kPageSize;
    q.fields = QStringLiteral("Path,FileName,Type,ProductionYear,ImageTags,BackdropImageTags,ChildCount,"
                              "ParentThumbItemId,ParentThumbImageTag,SeriesId,SeriesPrimaryImageTag");
    q.enableImageTypes = QStringLiteral("Primary,Backdrop,Thumb,Banner");
    q.imageTypeLimit = 1;
    q.enableTotalRecordCount = !simple;
    return q;
}

// The parameters are taken by value because a coroutine's frame keeps its own copies across a
// suspension, where references could dangle.
QCoro::Task<nlohmann::json> fetchChildren(std::shared_ptr<MediaServerClient> client, QString folderId, int startIndex)
{
    try {
        nlohmann::json answer = co_await client->itemsApi().getItems(childrenQuery(folderId, startIndex, false));
        co_return answer;
    } catch (const HttpClientException &error) {
        // An error without a status, or one below 500 such as 404, goes straight to the caller. A
        // 500 or 503 falls out of the handler to the simpler request below, which stands outside
        // it because C++ allows no co_await in a catch block.
        if (!error.statusCode() || *error.statusCode() < 500)
            throw;
        qCDebug(lcFolders) << "folder page failed with" << *error.statusCode() << "- asking again more simply";
    }
    nlohmann::json answer = co_await client->itemsApi().getItems(childrenQuery(folderId, startIndex, true));
    co_return answer;
}

QCoro::Task<nlohmann::json> fetchOne(std::shared_ptr<MediaServerClient> client, QString id)
{
    nlohmann::json item = co_await client->itemsApi().getItem(id);
    co_return item;
}

} // namespace

const BreadcrumbEntry &FolderBrowseViewModel::topLevel()
{
    static const BreadcrumbEntry entry{kRoot, QStringLiteral("Folders")};
    return entry;
}

FolderBrowseViewModel::FolderBrowseViewModel(FolderBrowseCollaborators c, QObject *parent)
    : QObject(parent)
    , m_client(std::move(c.client))
    , m_serverId(std::move(c.serverId))
    , m_libraries(std::move(c.libraries))
    , m_parentalFilter(std::move(c.parentalFilter))
{
    // The server's address stands in for a missing id, so that items built here still carry
    // something that tells their server.
    if (m_serverId.isEmpty() && m_client)
        m_serverId = m_client->baseUrl();
}

FolderBrowseViewModel::~FolderBrowseViewModel() { m_loads.close(); }

void FolderBrowseViewModel::dispose()
{
    // The flag silences notify, and closing the generation turns away loads that are still
    // waiting.
    m_disposed = true;
    m_loads.close();
}

void FolderBrowseViewModel::notify()
{
    if (!m_disposed)
        emit changed();
}

// The trail is left alone on purpose: it stays on show during the load, and loadChildren falls
// back on it when the folder's own lookup fails.
void FolderBrowseViewModel::reset()
{
    m_state = FolderBrowseState::loading;
    m_items = {};
    m_total = 0;
    m_loaded = 0;
    m_totalKnown = true;
    m_moreWithoutTotal = false;
    m_error = nullptr;
}

QCoro::Task<void> FolderBrowseViewModel::loadFolder(QString folderId)
{
    const FlowTicket ticket = m_loads.start(this);
    if (!ticket)
        co_return;
    reset();
    notify();
    if (folderId.isEmpty() || folderId == kRoot)
        co_await loadTopLevel(ticket);
    else
        co_await loadChildren(folderId, ticket);
}

QCoro::Task<void> FolderBrowseViewModel::loadTopLevel(FlowTicket ticket)
{
    m_trail = {topLevel()};
    try {
        if (!m_libraries)
            throw std::runtime_error("no libraries");
        // A local copy keeps the callable alive while its coroutine is suspended, even if this
        // object goes away in the meantime.
        const auto libraries = m_libraries;
        const std::vector<AggregatedLibrary> views = co_await libraries();
        if (!ticket)
            co_return;
        AggregatedItemList items;
        for (const AggregatedLibrary &library : views) {
            // Each library is dressed as a server item, so that cardOf and isNavigableFolder treat
            // it like any other folder. IsFolder makes it navigable whatever its type.
            Json raw{{"Id", library.id.toStdString()},
                     {"Name", library.name.toStdString()},
                     {"Type", "CollectionFolder"},
                     {"CollectionType", library.collectionType.toStdString()},
                     {"IsFolder", true},
                     {"ImageTags", library.imageTags.value_or(Json::object())},
                     {"BackdropImageTags", Json::array()}};
            for (const QString &tag : library.backdropImageTags.value_or(QStringList()))
                raw["BackdropImageTags"].push_back(tag.toStdString());
            items.push_back(AggregatedItem(library.id, library.serverId.isEmpty() ? m_serverId : library.serverId, raw));
        }
        m_items = std::move(items);
        // The libraries come in one answer, so loaded equals total and no further page is due.
        m_total = m_loaded = qint64(m_items.size());
        m_totalKnown = true;
        m_moreWithoutTotal = false;
        m_state = FolderBrowseState::ready;
    } catch (...) {
        if (!ticket)
            co_return;
        m_error = std::current_exception();
        m_state = FolderBrowseState::error;
    }
    notify();
}

QCoro::Task<void> FolderBrowseViewModel::loadChildren(QString folderId, FlowTicket ticket)
{
    const std::shared_ptr<MediaServerClient> client = m_client;
    // The chain of the folder and its ancestors, from the folder up.
    QList<BreadcrumbEntry> chain;
    // Guards against parents that form a loop: an id met a second time ends the climb.
    QSet<QString> visited;
    std::optional<QString> collectionType;
    QString current = folderId;
    while (!current.isEmpty() && !visited.contains(current)) {
        visited.insert(current);
        Json item;
        try {
            item = co_await fetchOne(client, current);
        } catch (const std::exception &error) {
            // A failed lookup costs only the rest of the trail. What was gathered so far is used,
            // and the folder's children are still asked for.
            qCDebug(lcFolders) << "the folder trail stops at a failed lookup:" << error.what();
            if (!ticket)
                co_return;
            break;
        }
        if (!ticket)
            co_return;
        chain.prepend({current, jsonread::str(item, "Name")});
        const QString type = jsonread::str(item, "CollectionType");
        if (!type.isEmpty())
            collectionType = type.toLower();
        const QString parent = jsonread::idText(jsonread::find(item, "ParentId")).value_or(QString());
        // A user view ends the climb even if it names a parent. For a folder C in view B the chain
        // is B, C, and the trail becomes Folders, B, C.
        if (parent.isEmpty() || jsonread::str(item, "Type") == QLatin1String("UserView"))
            break;
        current = parent;
    }
    // Must be set before fetchPage runs, which reads it to decide on the playlist filter.
    m_collectionType = collectionType;
    if (!chain.isEmpty()) {
        m_trail = {topLevel()};
        for (const BreadcrumbEntry &entry : std::as_const(chain)) {
            const QString lower = entry.name.toLower();
            // The server's own root containers are dropped, since the top-level entry already
            // stands for them.
            if (entry.id == kRoot || lower == QLatin1String("root") || lower == QLatin1String("media folders"))
                continue;
            m_trail.append(entry);
        }
    } else {
        const bool known = std::any_of(m_trail.cbegin(), m_trail.cend(), [&](const BreadcrumbEntry &e) { return e.id == folderId; });
        // Not even the folder itself could be looked up, so it enters the trail with its id and an
        // empty name.
        if (!known)
            m_trail = {topLevel(), BreadcrumbEntry{folderId, QString()}};
    }
    try {
        const bool current = co_await fetchPage(folderId, 0, ticket);
        if (!current)
            co_return;
        m_state = FolderBrowseState::ready;
    } catch (...) {
        if (!ticket)
            co_return;
        m_error = std::current_exception();
        m_state = FolderBrowseState::error;
    }
    notify();
}

// False when the load it belongs to is no longer current.
QCoro::Task<bool> FolderBrowseViewModel::fetchPage(QString folderId, int startIndex, FlowTicket ticket)
{
    const std::shared_ptr<MediaServerClient> client = m_client;
    const Json answer = co_await fetchChildren(client, folderId, startIndex);
    if (!ticket)
        co_return false;
    const std::vector<Json> raw = jsonread::listOfMaps(jsonread::find(answer, "Items"));
    // Counts what the server sent, before any filter, because loadMore uses it as the next start
    // index. If 30 arrive and 4 are blocked, 26 are shown but the next page starts at 30; counting
    // shown items would fetch some twice.
    m_loaded += qint64(raw.size());
    if (const Json *total = jsonread::find(answer, "TotalRecordCount"); total && total->is_number_integer()) {
        m_totalKnown = true;
        m_total = total->get<qint64>();
        m_moreWithoutTotal = m_loaded < m_total;
    } else {
        m_totalKnown = false;
        // Without a total, a full page is taken to mean that more follows, and the total is set
        // one above what is known. With pages of 50, a full page from 50 gives 50 + 50 + 1 = 101;
        // a page of 20 from there gives 70 and ends the paging.
        m_moreWithoutTotal = int(raw.size()) == kPageSize;
        m_total = startIndex + qint64(raw.size()) + (m_moreWithoutTotal ? 1 : 0);
    }
    AggregatedItemList page;
    for (const Json &item : raw)
        page.push_back(AggregatedItem(jsonread::idText(jsonread::find(item, "Id")).value_or(QString()), m_serverId, item));
    if (m_parentalFilter) {
        // The source is asked anew for each page and may return no filter, in which case the page
        // stays whole.
        if (const auto filter = m_parentalFilter())
            page = withoutBlockedItems(page, *filter);
    }
    if (m_collectionType == QStringLiteral("playlists")) {
        // This filter suspends again, so the ticket needs a second check before the list is
        // replaced.
        page = co_await filterBrowsablePlaylists(*client, std::move(page), std::nullopt, true);
        if (!ticket)
            co_return false;
    }
    if (startIndex == 0) {
        m_items = std::move(page);
    } else {
        AggregatedItemList joined = m_items;
        for (AggregatedItem &item : page)
            joined.push_back(std::move(item));
        m_items = std::move(joined);
    }
    co_return true;
}

QCoro::Task<void> FolderBrowseViewModel::loadMore()
{
    // One further page at a time: a second call during the wait would ask for the same start index
    // and add its items twice.
    if (m_loadingMore || !hasMore() || m_state != FolderBrowseState::ready)
        co_return;
    // A further page belongs to the load on show, so it joins that generation instead of starting
    // a new one.
    const FlowTicket ticket = m_loads.join(this);
    m_loadingMore = true;
    notify();
    const qint64 before = m_loaded;
    try {
        const QString folder = currentFolderId();
        const bool current = co_await fetchPage(folder, int(before), ticket);
        if (!current)
            co_return;
        // The server promised more but sent nothing. The total is cut to the items held, or
        // scrolling would ask for the same empty page again and again.
        if (m_loaded <= before) {
            m_total = qint64(m_items.size());
            m_totalKnown = true;
            m_moreWithoutTotal = false;
        }
    } catch (const std::exception &error) {
        // Kept as it was: scrolling on asks again.
        qCDebug(lcFolders) << "a further folder page failed:" << error.what();
        if (!ticket)
            co_return;
    }
    m_loadingMore = false;
    notify();
}

// The flag is enough by itself; the type list catches containers that come without it, such as a
// Series with no IsFolder.
bool FolderBrowseViewModel::isNavigableFolder(const AggregatedItem &item)
{
    if (jsonread::isTrue(item.raw("IsFolder")))
        return true;
    static const QStringList types{QStringLiteral("Folder"),    QStringLiteral("CollectionFolder"), QStringLiteral("UserView"),
                                   QStringLiteral("PhotoAlbum"), QStringLiteral("Series"),           QStringLiteral("Season"),
                                   QStringLiteral("BoxSet"),     QStringLiteral("MusicArtist"),      QStringLiteral("MusicAlbum"),
                                   QStringLiteral("AlbumArtist"), QStringLiteral("BookSeries")};
    return types.contains(item.type().value_or(QString()));
}

// A series, season or set with neither year nor images probably has no metadata, so its folder
// name is preferred: "D:\Media\Shows\Example\" gives "Example", as empty parts are skipped. Then
// come the file name and the item's own name.
QString FolderBrowseViewModel::displayName(const AggregatedItem &item)
{
    static const QStringList metadataTypes{QStringLiteral("Series"), QStringLiteral("Season"), QStringLiteral("BoxSet"),
                                           QStringLiteral("BookSeries")};
    const Json *tags = item.raw("ImageTags");
    const bool noImages = !tags || !tags->is_object() || tags->empty();
    if (metadataTypes.contains(item.type().value_or(QString())) && !item.raw("ProductionYear") && noImages) {
        QString path = jsonread::str(item.raw("Path"));
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (!parts.isEmpty())
            return parts.constLast();
        const QString file = jsonread::str(item.raw("FileName"));
        if (!file.isEmpty())
            return file;
    }
    return item.name();
}

FolderCardText FolderBrowseViewModel::cardOf(const AggregatedItem &item, const ImageApi *images, int maxWidth)
{
    FolderCardText card;
    card.navigable = isNavigableFolder(item);
    card.title = displayName(item);
    const QString type = item.type().value_or(QString());
    QStringList parts;
    if (!type.isEmpty())
        parts << type;
    if (card.navigable) {
        // Only a JSON number counts here; a count sent as text is left out of the subtitle.
        if (const auto count = jsonread::toInt(item.raw("ChildCount")); count && item.raw("ChildCount")->is_number())
            parts << currentAppLocalizations().itemCountLabel(int(*count));
    }
    if (const Json *year = item.raw("ProductionYear"); year && year->is_number_integer())
        parts << QString::number(year->get<qint64>());
    card.subtitle = parts.join(QStringLiteral(" \u00b7 "));
    // Every navigable item is reported as a Folder, even a Series; its real type remains in the
    // subtitle.
    card.itemType = card.navigable ? QStringLiteral("Folder") : type;
    if (!images)
        return card;
    const Json *tags = item.raw("ImageTags");
    if (tags && tags->is_object()) {
        // Folders prefer the thumb and other items the primary image. The first kind with a tag
        // wins and ends the search.
        const QStringList order = card.navigable ? QStringList{"Thumb", "Primary", "Backdrop"} : QStringList{"Primary", "Thumb", "Backdrop"};
        for (const QString &kind : order) {
            const QString tag = jsonread::str(jsonread::find(*tags, kind.toStdString()));
            if (tag.isEmpty())
                continue;
            if (kind == QLatin1String("Thumb"))
                card.imageUrl = images->getThumbImageUrl(item.id(), maxWidth, tag);
            else if (kind == QLatin1String("Primary"))
                card.imageUrl = images->getPrimaryImageUrl(item.id(), maxWidth, std::nullopt, tag);
            else
                card.imageUrl = images->getBackdropImageUrl(item.id(), maxWidth, 0, tag);
            return card;
        }
    }
    // Reached when the image tags gave nothing. The series' picture is tried before the item's own
    // backdrop, and the parent's thumb last; a borrowed image needs its owner's id in the link,
    // not the item's.
    if (const auto tag = item.primaryImageTag()) {
        card.imageUrl = images->getPrimaryImageUrl(item.id(), maxWidth, std::nullopt, *tag);
    } else if (const auto series = item.seriesId(); series && item.seriesPrimaryImageTag()) {
        card.imageUrl = images->getPrimaryImageUrl(*series, maxWidth, std::nullopt, *item.seriesPrimaryImageTag());
    } else if (const QStringList backdrops = item.backdropImageTags(); !backdrops.isEmpty()) {
        card.imageUrl = images->getBackdropImageUrl(item.id(), maxWidth, 0, backdrops.first());
    } else if (const auto parent = item.parentThumbItemId(); parent && item.parentThumbImageTag()) {
        card.imageUrl = images->getThumbImageUrl(*parent, maxWidth, *item.parentThumbImageTag());
    }
    return card;
}

} // namespace tarvo
