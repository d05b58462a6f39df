/*
 * Builds the rows of a music library's browse page and pages them further, and derives the
 * subtitle and artwork address of an item. load() fetches the library's name, starts the rows
 * switched on in the preferences side by side and replaces m_rows in one step when all have
 * answered. loadMoreForRow() later exchanges a single row in that list. Tickets from m_loads let a
 * newer load supersede an older one, while m_lifetime covers paging, which outlasts a reload.
 * m_rowsRevision grows whenever the list is replaced or cleared, which is how a late page
 * recognizes that its list is gone.
 */
#include "data/viewmodels/music_browse_view_model.h"

#include "data/services/row_data_source.h"
#include "data/services/library_row_loader.h"
#include "data/services/row_paging.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"
#include "server_core/api/image_api.h"
#include "server_core/api/items_api.h"
#include "server_core/errors.h"
#include "server_core/media_server_client.h"

#include <QLoggingCategory>

#include <exception>
#include <vector>

Q_LOGGING_CATEGORY(lcMusicBrowse, "tarvotv.music")

namespace tarvo {

namespace {

// Accepts a null pointer, so the result of a raw() lookup can be passed on unchecked; a missing or
// non-text value gives an empty string.
QString textOf(const Json *value)
{
    return value && value->is_string() ? QString::fromStdString(value->get<std::string>()) : QString();
}

// An integer as is, a number truncated, a numeric text parsed.
std::optional<qint64> wholeNumber(const Json *value)
{
    if (!value)
        return std::nullopt;
    if (value->is_number_integer())
        return value->get<qint64>();
    if (value->is_number())
        return qint64(value->get<double>());
    // The text " 12 " gives 12 but "12.5" gives nothing, although the number 12.5 is cut to 12
    // above.
    if (value->is_string()) {
        bool ok = false;
        const qint64 n = QString::fromStdString(value->get<std::string>()).trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}


// Wraps a finished row as a task, so that switched-off rows fit into the same list as the ones
// being fetched.
QCoro::Task<HomeRow> readyRow(HomeRow row) { co_return row; }

// The placeholder of a switched-off row: no request, no items.
HomeRow emptyRow(const QString &id)
{
    HomeRow row;
    row.id = id;
    return row;
}

} // namespace

namespace music_browse {

// Songs and albums show their artists, playlists and artists a count; other types get an empty
// text.
QString subtitleOf(const AggregatedItem &item)
{
    const std::string_view type = item.rawType();
    if (type == "Audio" || type == "MusicAlbum") {
        QStringList artists;
        if (const Json *list = item.raw("Artists"); list && list->is_array()) {
            for (const Json &a : *list) {
                if (a.is_string())
                    artists << QString::fromStdString(a.get<std::string>());
            }
        }
        if (!artists.isEmpty())
            return artists.join(QStringLiteral(", "));
        // A list with entries settles the answer, even if none of them has a name; the single
        // AlbumArtist text is read only when the list is missing or empty.
        if (const Json *list = item.raw("AlbumArtists"); list && list->is_array() && !list->empty()) {
            QStringList names;
            for (const Json &a : *list) {
                if (a.is_object()) {
                    const QString name = textOf(a.contains("Name") ? &a["Name"] : nullptr);
                    if (!name.isEmpty())
                        names << name;
                }
            }
            return names.join(QStringLiteral(", "));
        }
        return textOf(item.raw("AlbumArtist"));
    }
    if (type == "Playlist") {
        // A missing or unreadable count is treated as 0, and 0 shows no label.
        const qint64 n = wholeNumber(item.raw("ChildCount")).value_or(0);
        return n > 0 ? currentAppLocalizations().itemCountLabel(int(n)) : QString();
    }
    if (type == "MusicArtist") {
        const qint64 n = wholeNumber(item.raw("RecursiveItemCount")).value_or(0);
        return n > 0 ? currentAppLocalizations().spotlightAlbumsCount(int(n)) : QString();
    }
    return {};
}

// For an album or song by "A" and "B" from 1999 this gives "A, B (1999)". Other types show the
// subtitle without the year, and the year stands alone only when there is no subtitle. With
// neither, the result is none, not an empty text.
std::optional<QString> headerSubtitleOf(const AggregatedItem &item)
{
    const QString s = subtitleOf(item);
    const std::optional<qint64> year = wholeNumber(item.raw("ProductionYear"));
    const std::string_view type = item.rawType();
    if (type == "MusicAlbum" || type == "Audio") {
        if (!s.isEmpty() && year)
            return s + QStringLiteral(" (") + QString::number(*year) + QLatin1Char(')');
    }
    if (!s.isEmpty())
        return s;
    if (year)
        return QString::number(*year);
    return std::nullopt;
}

std::optional<QString> imageUrlOf(const ImageApi &images, const AggregatedItem &item)
{
    constexpr int kHeight = 300;
    // A song prefers its album's cover to its own image. Tag and album id are both needed; with
    // one missing, the general lookup below decides.
    if (item.rawType() == "Audio") {
        const QString tag = textOf(item.raw("AlbumPrimaryImageTag"));
        const QString album = textOf(item.raw("AlbumId"));
        if (!tag.isEmpty() && !album.isEmpty())
            return images.getPrimaryImageUrl(album, std::nullopt, kHeight, tag);
    }
    if (const std::optional<QString> tag = item.primaryImageTag(); tag && !tag->isEmpty())
        return images.getPrimaryImageUrl(item.id(), std::nullopt, kHeight, *tag);
    // The last resort is the parent's image. Its tag and its owner are looked up separately, each
    // with a fallback, and an address is built only when both were found.
    QString tag = textOf(item.raw("ParentPrimaryImageTag"));
    if (tag.isEmpty()) {
        // The key is checked first because subscripting a const object does not insert a missing
        // key and must not be used to probe for one.
        if (const Json *tags = item.raw("ImageTags"); tags && tags->is_object() && tags->contains("ParentPrimary"))
            tag = textOf(&(*tags)["ParentPrimary"]);
    }
    QString owner = textOf(item.raw("ParentPrimaryImageItemId"));
    if (owner.isEmpty())
        owner = textOf(item.raw("ParentId"));
    if (!tag.isEmpty() && !owner.isEmpty())
        return images.getPrimaryImageUrl(owner, std::nullopt, kHeight, tag);
    return std::nullopt;
}

} // namespace music_browse

MusicBrowseViewModel::MusicBrowseViewModel(MusicBrowseCollaborators collaborators, QString libraryId, QObject *parent)
    : QObject(parent)
    , m_c(std::move(collaborators))
    , m_libraryId(std::move(libraryId))
{
    // qFatal ends the program, so the other methods use these three pointers without checking
    // them.
    if (!m_c.client || !m_c.rows || !m_c.preferences)
        qFatal("MusicBrowseViewModel needs a client, a row loader and the preferences");
}

MusicBrowseViewModel::~MusicBrowseViewModel()
{
    // Closing both makes the tickets of suspended coroutines stale, so they return without
    // touching the destroyed members.
    m_lifetime.close();
    m_loads.close();
}

// Rows and pages identify the server by its base URL.
QString MusicBrowseViewModel::serverId() const { return m_c.client->baseUrl(); }

const ImageApi &MusicBrowseViewModel::imageApi() const { return m_c.rows->imageApi(); }

// The first item of the last-played row wins; failing that, the first item of the first filled
// row. The row is found by its id prefix, so a change to that prefix must be made here as well.
std::optional<AggregatedItem> MusicBrowseViewModel::featuredItem() const
{
    for (const HomeRow &row : m_rows) {
        if (row.id.startsWith(QLatin1String("lastPlayed_")) && !row.items.empty())
            return row.items.front();
    }
    for (const HomeRow &row : m_rows) {
        if (!row.items.empty())
            return row.items.front();
    }
    return std::nullopt;
}

void MusicBrowseViewModel::setFocusedItem(const AggregatedItem &item)
{
    m_focusedItem = item;
    emit changed();
}

// Unlike a bare load(), which leaves the old rows visible until the new ones are complete, this
// empties the page first. The raised revision also makes a page still under way for the old rows
// be dropped.
QCoro::Task<void> MusicBrowseViewModel::refresh()
{
    m_rows.clear();
    ++m_rowsRevision;
    emit changed();
    co_await load();
}

QCoro::Task<void> MusicBrowseViewModel::load()
{
    // Starting a ticket here supersedes a load that is still running; that one returns at its next
    // ticket check.
    const FlowTicket ticket = m_loads.start(this);
    // Local copies, because the view model may be gone when an await returns.
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const std::shared_ptr<RowDataSource> source = m_c.rows;
    const QString libraryId = m_libraryId;
    const QString server = client->baseUrl();
    m_isLoading = true;
    // Offsets belong to the old lists; without one, paging starts from the number of items a row
    // holds.
    m_rowOffsets.clear();
    emit changed();

    // If the request fails, the name from the previous load stays. A folder without a name gets
    // the localized word for music instead.
    QString name = m_libraryName;
    try {
        const Json folder = co_await client->itemsApi().getItem(libraryId);
        const QString found = folder.is_object() && folder.contains("Name") && folder["Name"].is_string()
                                  ? QString::fromStdString(folder["Name"].get<std::string>())
                                  : QString();
        name = found.isEmpty() ? currentAppLocalizations().music() : found;
    } catch (...) {
        // A failed name lookup is only logged, so the rows are still loaded.
        qCWarning(lcMusicBrowse).noquote() << "Failed to load library info:" << failureReason(std::current_exception());
    }
    if (!ticket)
        co_return;
    m_libraryName = name;

    // Nothing suspends between the ticket check above and the first awaited row, which is why
    // references to preferences and texts can be used in this stretch.
    const UserPreferences &prefs = *m_c.preferences;
    const QString option = prefs.get(PreferenceDeclarations::audioSortOption);
    // One stored option is resolved separately for each kind of row; both halves of the pair go to
    // the loader.
    const auto albumArtistSort = RowDataSource::resolveAudioSort(option, QStringLiteral("AlbumArtist"));
    const auto artistSort = RowDataSource::resolveAudioSort(option, QStringLiteral("MusicArtist"));
    const auto albumSort = RowDataSource::resolveAudioSort(option, QStringLiteral("MusicAlbum"));
    const auto playlistSort = RowDataSource::resolveAudioSort(option, QStringLiteral("Playlist"));
    const auto favoriteSort = RowDataSource::resolveAudioSort(option, QStringLiteral("Favorites"));
    const AppLocalizations &l10n = currentAppLocalizations();

    // Started together (tasks run as soon as they are made), awaited in order.
    std::vector<QCoro::Task<HomeRow>> loads;
    // start is called only for a row that is switched on, so a hidden one costs no request. The
    // order of the add calls is the order of the rows on the page.
    const auto add = [&](const Preference<bool> &shown, const QString &id, auto start) {
        if (prefs.get(shown))
            loads.push_back(start());
        else
            loads.push_back(readyRow(emptyRow(id)));
    };
    // Named values: a coroutine's parameters are never bound to temporaries here.
    const QStringList audio{QStringLiteral("Audio")};
    const QStringList albums{QStringLiteral("MusicAlbum")};
    const QStringList albumArtists{QStringLiteral("AlbumArtist")};
    const QStringList artists{QStringLiteral("MusicArtist")};
    const QString audioType = QStringLiteral("Audio");
    const QString albumArtistsTitle = l10n.albumArtists();
    const QString artistsTitle = l10n.artists();
    const QString albumsTitle = l10n.albums();
    add(PreferenceDeclarations::displayAudioLatest, QStringLiteral("latest_") + libraryId,
        [&] { return source->loadLatestMedia(libraryId, name, server); });
    add(PreferenceDeclarations::displayAudioLastPlayed, QStringLiteral("lastPlayed_") + libraryId,
        [&] { return source->libraries().loadLibraryLastPlayed(libraryId, server, audio); });
    add(PreferenceDeclarations::displayAudioFavorites, QStringLiteral("favorites_") + libraryId, [&] {
        return source->libraries().loadLibraryFavorites(libraryId, server, albums, favoriteSort.first, favoriteSort.second);
    });
    add(PreferenceDeclarations::displayAudioPlaylists, QStringLiteral("playlists"),
        [&] { return source->libraries().loadPlaylists(server, playlistSort.first, playlistSort.second, audioType); });
    add(PreferenceDeclarations::displayAudioAlbumArtists, QStringLiteral("albumartist_") + libraryId, [&] {
        return source->libraries().loadLibraryItemsByType(libraryId, server, albumArtists, albumArtistSort.first, albumArtistsTitle,
                                              albumArtistSort.second);
    });
    add(PreferenceDeclarations::displayAudioArtists, QStringLiteral("musicartist_") + libraryId, [&] {
        return source->libraries().loadLibraryItemsByType(libraryId, server, artists, artistSort.first, artistsTitle, artistSort.second);
    });
    add(PreferenceDeclarations::displayAudioAlbums, QStringLiteral("musicalbum_") + libraryId, [&] {
        return source->libraries().loadLibraryItemsByType(libraryId, server, albums, albumSort.first, albumsTitle, albumSort.second);
    });

    QList<HomeRow> loaded;
    std::exception_ptr failure;
    // Each await has its own try, so one failing row does not keep the others from being awaited.
    // Rows without items, the placeholders among them, are left out.
    for (QCoro::Task<HomeRow> &task : loads) {
        try {
            HomeRow row = co_await std::move(task);
            if (!row.items.empty())
                loaded.append(std::move(row));
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    // A superseded load leaves m_isLoading set, because the newer load still needs it and clears
    // it itself.
    if (!ticket)
        co_return;
    // A single failed row discards the whole new set: the page keeps the rows it had, which after
    // refresh() means none.
    if (failure) {
        qCWarning(lcMusicBrowse).noquote() << "Failed to load music rows:" << failureReason(failure);
    } else {
        m_rows = std::move(loaded);
        ++m_rowsRevision;
    }
    m_isLoading = false;
    emit changed();
}

QCoro::Task<void> MusicBrowseViewModel::loadMoreForRow(int rowIndex)
{
    // The index comes from the caller and may refer to a list that has become shorter.
    if (rowIndex < 0 || rowIndex >= m_rows.size())
        co_return;
    // A copy, since m_rows can be replaced during the await and a reference would then dangle.
    const HomeRow row = m_rows[rowIndex];
    if (!row.hasMore() || m_rowsLoadingMore.contains(row.id))
        co_return;
    // Joined to the lifetime, not to m_loads: a reload would make an m_loads ticket stale, the
    // early return would skip the removal at the end, and the row could never page again.
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<RowDataSource> source = m_c.rows;
    const QString server = serverId();
    const QString rowId = row.id;
    const quint64 revision = m_rowsRevision;
    m_rowsLoadingMore.insert(rowId);
    // The first page starts after the items already held, later ones at the stored offset. A row
    // holding 15 items asks from 15, then from 15 + kPageSize, however many items the page
    // brought.
    const int start = m_rowOffsets.value(rowId, int(row.items.size()));
    try {
        const std::pair<AggregatedItemList, qint64> page = co_await source->paging().loadMore(start, row, server);
        if (!alive)
            co_return;
        m_rowOffsets.insert(rowId, start + kPageSize);
        // A page for a list another load has replaced meanwhile is dropped.
        if (revision == m_rowsRevision && rowIndex < m_rows.size() && m_rows[rowIndex].id == rowId) {
            // Copied now and not before the await, so pages that other rows received meanwhile are
            // kept. Paging does not raise the revision, so several rows can page at the same time.
            QList<HomeRow> copy = m_rows;
            // The returned list becomes the row's whole item list; nothing is appended here.
            copy[rowIndex] = row.copyWith({.items = page.first, .totalCount = page.second});
            m_rows = std::move(copy);
            emit changed();
        } else {
            qCInfo(lcMusicBrowse).noquote() << "Dropped a page of music row" << rowId << "answered after a reload";
        }
    } catch (...) {
        if (!alive)
            co_return;
        // The offset is unchanged after a failure, so the next attempt asks for the same page.
        qCWarning(lcMusicBrowse).noquote()
            << QStringLiteral("Failed to load more for music row %1: %2").arg(rowId, failureReason(std::current_exception()));
    }
    // Reached after success, a dropped page and a failure alike; a mark left behind would block
    // the row's further pages.
    m_rowsLoadingMore.remove(rowId);
}

} // namespace tarvo
