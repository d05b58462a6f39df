/*
 * Counts what a media server holds, in total and by library, and tallies genres, people, years,
 * ratings, runtimes and formats from the items themselves. A scan shows the cached result if one
 * decodes, then asks for the folders, the totals and each library in turn, and finally replaces
 * the shown detail and writes the cache. Item pages are tallied on a worker thread, one page at a
 * time, while the scanner's own state changes in its member functions. A ticket taken at the start
 * is tested after the waits in scan(), so an outdated scan leaves without touching that state.
 */
#include "data/admin/media_analytics.h"

#include "l10n/app_localizations.h"

#include <async_support/detached_task.h>
#include <server_core/api/admin_system_api.h>
#include <server_core/api/items_api.h>
#include <server_core/errors.h>
#include <server_core/media_server_client.h>
#include <server_core/models/admin.h>
#include <typed_preference_store/preference_store.h>

#include <nlohmann/json.hpp>

#include <QCoroFuture>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcAnalytics, "tarvotv.admin.analytics")

using json = nlohmann::json;
using ordered = nlohmann::ordered_json;

// The cache document of a large server is a few hundred kilobytes.
constexpr qsizetype kMaxCacheCharacters = 32 * 1024 * 1024;

// Null gives an empty text, a string its content without quotes, and other values their JSON text:
// 2020 becomes "2020" and true becomes "true".
template <class J>
QString stringForm(const J &value)
{
    if (value.is_null())
        return {};
    if (value.is_string())
        return QString::fromStdString(value.template get<std::string>());
    return QString::fromStdString(value.dump());
}

// The pointer leads into the object, so it is valid only while that object lives unchanged. A key
// that is present with a null value gives a pointer to that null, not a null pointer, which is why
// callers test the kind as well.
template <class J>
const J *memberOf(const J &object, const char *key)
{
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// Folds a missing key into a null value, the form normalizeToken() and fileExtension() take for
// "nothing there".
json memberOrNull(const json &object, const char *key)
{
    const json *found = memberOf(object, key);
    return found ? *found : json();
}

// A list of strings: each element's trimmed string form, the non-empty ones.
QStringList stringsOf(const json &object, const char *key)
{
    QStringList out;
    const json *list = memberOf(object, key);
    if (!list || !list->is_array())
        return out;
    for (const json &element : *list) {
        const QString text = stringForm(element).trimmed();
        if (!text.isEmpty())
            out.append(text);
    }
    return out;
}

// The elements are not copied: the pointers lead into the given object, which must outlive the
// returned list. Elements that are not objects are left out, and a missing or non-list member
// gives an empty list.
QList<const json *> objectsOf(const json &object, const char *key)
{
    QList<const json *> out;
    const json *list = memberOf(object, key);
    if (!list || !list->is_array())
        return out;
    for (const json &element : *list)
        if (element.is_object())
            out.append(&element);
    return out;
}

// Expects the extension in lower case and without its dot, as fileExtension() returns it. The
// audio formats are here because a books library is asked for audiobooks too.
bool isBookFormat(const QString &extension)
{
    static const QStringList formats{"epub", "pdf", "cbr", "cbz", "cb7", "cbt", "cba", "mobi", "azw", "azw3",
                                     "fb2", "djvu", "m4b", "mp3", "aac", "flac", "opus", "ogg", "wav"};
    return formats.contains(extension);
}

// The streams of a source (or an item without sources): whether a video and
// an audio codec were counted.
std::pair<bool, bool> countStreams(LibraryInsights &insights, const json &owner)
{
    bool video = false;
    bool audio = false;
    for (const json *stream : objectsOf(owner, "MediaStreams")) {
        const std::optional<QString> codec = analytics::normalizeToken(memberOrNull(*stream, "Codec"));
        // A stream without a codec leaves its flag false, so countItem() can still fall back to
        // the codec named on the source.
        if (!codec)
            continue;
        const std::optional<QString> type = analytics::normalizeToken(memberOrNull(*stream, "Type"));
        // Counting is by stream, not by item: a source with one video and two audio streams adds
        // one video codec and two audio codecs. An absent type equals neither name.
        if (type == QLatin1String("video")) {
            insights.videoCodecs.add(*codec);
            video = true;
        } else if (type == QLatin1String("audio")) {
            insights.audioCodecs.add(*codec);
            audio = true;
        }
    }
    return {video, audio};
}

// The eight maps of a library's insights under their document names, in order.
const std::array<std::pair<const char *, OrderedCounts LibraryInsights::*>, 8> &insightMaps()
{
    // Encoding and decoding both walk this table, so a map added here is stored and read back
    // without further code. A changed name makes that map read as empty from documents already
    // cached.
    static const std::array<std::pair<const char *, OrderedCounts LibraryInsights::*>, 8> maps{{
        {"genres", &LibraryInsights::genres},
        {"contributors", &LibraryInsights::contributors},
        {"years", &LibraryInsights::years},
        {"ratings", &LibraryInsights::ratings},
        {"runtimeBuckets", &LibraryInsights::runtimeBuckets},
        {"containers", &LibraryInsights::containers},
        {"videoCodecs", &LibraryInsights::videoCodecs},
        {"audioCodecs", &LibraryInsights::audioCodecs},
    }};
    return maps;
}

// The ordered JSON type keeps the keys in the order they were first counted; the default type
// would sort them by name.
ordered countsJson(const OrderedCounts &counts)
{
    ordered out = ordered::object();
    for (const auto &[key, value] : counts.entries())
        out[key.toStdString()] = value;
    return out;
}

// Strict about kinds: a count that is no number fails the document.
template <class J>
OrderedCounts countsFrom(const J *value)
{
    OrderedCounts out;
    if (!value || value->is_null())
        return out;
    if (!value->is_object())
        throw FormatError("counts are no object");
    for (auto it = value->begin(); it != value->end(); ++it) {
        if (!it->is_number())
            throw FormatError("a count is no number");
        // Read as a double and cut to a whole number, so a count written as 12.0 is accepted as
        // 12.
        out.add(QString::fromStdString(it.key()), qint64(it->template get<double>()));
    }
    return out;
}

// A missing or null value is 0, but one of another kind throws, which makes decodeDetail() reject
// the whole document.
template <class J>
qint64 integerFrom(const J *value)
{
    if (!value || value->is_null())
        return 0;
    if (!value->is_number())
        throw FormatError("no number");
    return qint64(value->template get<double>());
}

// Missing and null both give an empty text. The text is not trimmed here; addDisplay() does that
// for the names it counts.
template <class J>
QString textFrom(const J *value)
{
    if (!value || value->is_null())
        return {};
    return stringForm(*value);
}

// Separates absent from malformed: a missing or null member gives a null pointer, an object its
// address, and anything else throws FormatError.
template <class J>
const J *objectAt(const J &object, const char *key)
{
    const J *found = memberOf(object, key);
    if (found && !found->is_null() && !found->is_object())
        throw FormatError("no object");
    return found && found->is_object() ? found : nullptr;
}

// Gives 0 on failure instead of throwing, so one kind that cannot be counted does not spoil the
// others. The arguments are taken by value because the coroutine may still be running after the
// caller's own copies are gone.
QCoro::Task<qint64> safeCount(std::shared_ptr<MediaServerClient> client, QStringList itemTypes,
                              std::optional<QString> parentId)
{
    try {
        ItemsQuery query;
        query.serverWide = true;
        query.parentId = std::move(parentId);
        query.includeItemTypes = std::move(itemTypes);
        query.recursive = true;
        // Only the total is wanted, so a single item is asked for along with the record count.
        query.limit = 1;
        query.enableTotalRecordCount = true;
        const json answer = co_await client->itemsApi().getItems(std::move(query));
        if (const json *total = memberOf(answer, "TotalRecordCount"); total && total->is_number())
            co_return qint64(total->get<double>());
        // Without a total, the number of items in the answer stands in; under the limit of one
        // this says little more than whether there are any.
        if (const json *items = memberOf(answer, "Items"); items && items->is_array())
            co_return qint64(items->size());
        co_return 0;
    } catch (...) {
        qCDebug(lcAnalytics) << "an item count could not be read:" << failureReason();
        co_return 0;
    }
}

QCoro::Task<OrderedCounts> countAllTogether(std::shared_ptr<MediaServerClient> client,
                                            QList<MediaMetric> metrics, std::optional<QString> parentId)
{
    // QCoro tasks start when they are created, so this loop sends the requests side by side.
    // Awaiting them afterwards in the order of the metrics keeps the result's keys in that order,
    // whichever answer comes first.
    std::vector<QCoro::Task<qint64>> counts;
    counts.reserve(std::size_t(metrics.size()));
    for (const MediaMetric &metric : metrics)
        counts.push_back(safeCount(client, metric.itemTypes, parentId));
    OrderedCounts out;
    for (int i = 0; i < metrics.size(); ++i)
        out.add(metrics.at(i).key, co_await std::move(counts[std::size_t(i)]));
    co_return out;
}

// One library's insight pages: each page is counted on a worker while the
// next one is asked for.
QCoro::Task<LibraryInsights> scanInsights(std::shared_ptr<MediaServerClient> client, QString libraryId, QString type,
                                          analytics::InsightQuery insightQuery, FlowTicket ticket)
{
    // Shared with the worker, which keeps its own reference and so never writes to a tally that
    // has been freed.
    auto insights = std::make_shared<LibraryInsights>();
    // Already finished, so the first wait in the loop passes at once and needs no special case.
    QFuture<void> counting = QtFuture::makeReadyFuture();
    qint64 collected = 0;
    int start = 0;
    while (true) {
        ItemsQuery query;
        query.parentId = libraryId;
        query.includeItemTypes = insightQuery.itemTypes;
        query.fields = insightQuery.fields;
        query.recursive = true;
        // A fixed order matters across requests: pages are cut by start index, and an order that
        // changed between them could repeat some items and miss others.
        query.sortBy = QStringLiteral("SortName");
        query.sortOrder = QStringLiteral("Ascending");
        query.startIndex = start;
        query.limit = int(MediaAnalyticsScanner::kPageSize);
        query.enableTotalRecordCount = true;
        // The worker reads this document while the loop goes on to the next page, so the page is
        // shared rather than held by the loop alone.
        auto page = std::make_shared<json>(co_await client->itemsApi().getItems(std::move(query)));
        // The scan is no longer current. The running tally is awaited before leaving, and the
        // partial counts are dropped for empty insights.
        if (!ticket) {
            co_await counting;
            co_return LibraryInsights{};
        }
        const json *items = memberOf(*page, "Items");
        const qint64 brought = items && items->is_array() ? qint64(items->size()) : 0;
        const json *totalValue = memberOf(*page, "TotalRecordCount");
        const qint64 total = totalValue && totalValue->is_number() ? qint64(totalValue->get<double>()) : 0;
        collected += brought;
        // The previous page must be finished before the next is counted: the tally has no lock,
        // and this wait is what keeps two workers from writing to it at once.
        co_await counting;
        counting = QtConcurrent::run([insights, page, type] {
            if (const json *list = memberOf(*page, "Items"); list && list->is_array())
                for (const json &item : *list)
                    if (item.is_object())
                        analytics::countItem(*insights, item, type);
        });
        // Ends on a page that is not full, on a missing or zero total, or once the total is
        // reached. With pages of 500, say, and 1,000 items, the second full page brings collected
        // to 1,000 and spares a third request.
        if (brought < MediaAnalyticsScanner::kPageSize || total <= 0 || collected >= total)
            break;
        start += int(MediaAnalyticsScanner::kPageSize);
    }
    // The loop leaves with the last page still being counted, so the tally may be moved out only
    // after this wait.
    co_await counting;
    co_return std::move(*insights);
}

QCoro::Task<LibraryMediaAnalytics> analyseLibrary(std::shared_ptr<MediaServerClient> client, VirtualFolderInfo folder,
                                                  FlowTicket ticket)
{
    LibraryMediaAnalytics library;
    library.name = folder.name;
    library.itemId = folder.itemId;
    library.collectionType = folder.collectionType;
    // Zeros for all the metrics come first, so that a folder without an item id, returned just
    // below, still has each key.
    for (const MediaMetric &metric : mediaMetrics())
        library.counts.add(metric.key, 0);
    if (folder.itemId.isEmpty())
        co_return library;
    const OrderedCounts counted =
        co_await countAllTogether(client, analytics::metricsForLibrary(folder.collectionType), folder.itemId);
    // Rebuilt over the full metric list because only the kinds that suit the library were asked
    // for. In a movies library "movies" gets its count and the ten other keys get 0 from value().
    OrderedCounts counts;
    for (const MediaMetric &metric : mediaMetrics())
        counts.add(metric.key, counted.value(metric.key));
    library.counts = counts;
    // Lowered once here, since countItem() compares the type with lower-case names exactly.
    const QString type = folder.collectionType.value_or(QString()).toLower();
    if (const std::optional<analytics::InsightQuery> query = analytics::insightQueryFor(folder.collectionType)) {
        // Insights are an extra: when a page fails, the tally is emptied and the library keeps the
        // counts already read.
        try {
            library.insights = co_await scanInsights(client, folder.itemId, type, *query, ticket);
        } catch (...) {
            qCDebug(lcAnalytics) << "a library's insights could not be read:" << failureReason();
            library.insights = LibraryInsights{};
        }
    }
    co_return library;
}

} // namespace

// Each row holds a key, the item types to ask for and the field of the server's counts document.
// The key is also what the cache stores and what the label and icon lookups match, and the row
// order decides the order of counts in results. The list is static, so the reference stays valid.
const QList<MediaMetric> &mediaMetrics()
{
    static const QList<MediaMetric> metrics{
        {"movies", {"Movie"}, "MovieCount"},
        {"series", {"Series"}, "SeriesCount"},
        {"episodes", {"Episode"}, "EpisodeCount"},
        {"albums", {"MusicAlbum"}, "AlbumCount"},
        {"songs", {"Audio"}, "SongCount"},
        {"books", {"Book"}, "BookCount"},
        {"audiobooks", {"AudioBook"}, "AudioBookCount"},
        {"collections", {"BoxSet"}, "CollectionCount"},
        {"musicVideos", {"MusicVideo"}, "MusicVideoCount"},
        {"photos", {"Photo"}, "PhotoCount"},
        {"videos", {"Video"}, "VideoCount"},
    };
    return metrics;
}

// A key without a label here is returned as it is, so a metric added to the list shows its raw key
// until it gets a branch.
QString mediaMetricLabel(const QString &key, const AppLocalizations &tr)
{
    if (key == QLatin1String("movies")) return tr.movies();
    if (key == QLatin1String("series")) return tr.series();
    if (key == QLatin1String("episodes")) return tr.episodesLabel();
    if (key == QLatin1String("albums")) return tr.albums();
    if (key == QLatin1String("songs")) return tr.songs();
    if (key == QLatin1String("books")) return tr.books();
    if (key == QLatin1String("audiobooks")) return tr.audiobooks();
    if (key == QLatin1String("collections")) return tr.collections();
    if (key == QLatin1String("musicVideos")) return tr.musicVideos();
    if (key == QLatin1String("photos")) return tr.photos();
    if (key == QLatin1String("videos")) return tr.videos();
    return key;
}

// Separate from the metric list, so a new metric shows the general "perm_media" icon until its key
// is added here.
QString mediaMetricIcon(const QString &key)
{
    static const QHash<QString, QString> icons{
        {"movies", "movie"},        {"series", "tv"},           {"episodes", "live_tv"},
        {"albums", "album"},        {"songs", "music_note"},    {"books", "menu_book"},
        {"audiobooks", "headphones"}, {"collections", "collections_bookmark"}, {"musicVideos", "music_video"},
        {"photos", "photo_library"}, {"videos", "video_library"}};
    return icons.value(key, QStringLiteral("perm_media"));
}

// Matches the key exactly, case included. A known key is raised where it stands and a new one goes
// to the end; both indexes hold positions in the entry list, so removing or reordering entries
// would break them. A count of 0 still creates the entry.
void OrderedCounts::add(const QString &key, qint64 count)
{
    const auto found = m_index.constFind(key);
    if (found != m_index.constEnd()) {
        m_entries[*found].second += count;
        return;
    }
    // Taken before the append, so the current size is the position the new entry will get: with
    // two entries present, the third is recorded as 2.
    m_index.insert(key, int(m_entries.size()));
    // The first key of a folded form stays the one display counting finds.
    const QString folded = key.toLower();
    if (!m_folded.contains(folded))
        m_folded.insert(folded, int(m_entries.size()));
    m_entries.append({key, count});
}

// Counts one appearance of a text meant for display, ignoring case and outer spaces but keeping
// the first spelling met: "Drama" followed by " drama " gives a single "Drama" with 2. Blank text
// counts nothing.
void OrderedCounts::addDisplay(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    const auto found = m_folded.constFind(trimmed.toLower());
    if (found != m_folded.constEnd()) {
        m_entries[*found].second += 1;
        return;
    }
    add(trimmed);
}

// An exact lookup, unlike addDisplay(): another casing of a stored key gives 0, the same as a key
// that was never counted.
qint64 OrderedCounts::value(const QString &key) const
{
    const auto found = m_index.constFind(key);
    return found == m_index.constEnd() ? 0 : m_entries.at(*found).second;
}

qint64 OrderedCounts::sum() const
{
    qint64 total = 0;
    for (const auto &entry : m_entries)
        total += entry.second;
    return total;
}

// Adds by exact key, which suits the containers and codecs merged below, as countItem() stores
// those in lower case. Known keys keep their place and new ones follow in the other's order.
void OrderedCounts::merge(const OrderedCounts &other)
{
    for (const auto &[key, value] : other.m_entries)
        add(key, value);
}

bool LibraryInsights::hasData() const
{
    return !genres.isEmpty() || !contributors.isEmpty() || !years.isEmpty() || !ratings.isEmpty()
        || !runtimeBuckets.isEmpty() || !containers.isEmpty() || !videoCodecs.isEmpty() || !audioCodecs.isEmpty();
}

namespace analytics {

// Gives the first piece of a list-like value in lower case: "MOV,mp4,m4a" becomes "mov" and "H264
// / AVC" becomes "h264". Null, blank text and text made of separators alone give none.
std::optional<QString> normalizeToken(const json &value)
{
    if (value.is_null())
        return std::nullopt;
    const QString text = stringForm(value).trimmed().toLower();
    if (text.isEmpty())
        return std::nullopt;
    static const QRegularExpression separators(QStringLiteral("[,;|/ ]+"));
    // Leaves with the first non-empty piece; the loop serves as the test for there being one.
    for (const QString &piece : text.split(separators, Qt::SkipEmptyParts))
        return piece;
    return std::nullopt;
}

std::optional<QString> fileExtension(const json &value)
{
    if (value.is_null())
        return std::nullopt;
    QString text = stringForm(value).trimmed().toLower();
    if (text.isEmpty())
        return std::nullopt;
    // Both slashes are looked for because the path is the server's, whatever system this program
    // runs on. Cutting the folders off first keeps a dot in a folder name, as in "/v1.2/story",
    // from passing for an extension.
    const qsizetype cut = std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0)
        text = text.mid(cut + 1);
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    // No dot, a leading dot and a trailing dot all mean no extension: ".hidden" and "story." give
    // none, while "Story.EPUB" gives "epub".
    if (dot <= 0 || dot == text.size() - 1)
        return std::nullopt;
    return text.mid(dot + 1);
}

// The upper bounds are exclusive: 14 minutes is "<15m", 15 is "15-29m" and 120 is "120m+". The
// labels serve as count keys and are stored in the cache, so a changed label would not match the
// older ones.
QString runtimeBucket(qint64 minutes)
{
    if (minutes < 15) return QStringLiteral("<15m");
    if (minutes < 30) return QStringLiteral("15-29m");
    if (minutes < 45) return QStringLiteral("30-44m");
    if (minutes < 60) return QStringLiteral("45-59m");
    if (minutes < 90) return QStringLiteral("60-89m");
    if (minutes < 120) return QStringLiteral("90-119m");
    return QStringLiteral("120m+");
}

QList<MediaMetric> metricsForLibrary(const std::optional<QString> &collectionType)
{
    const QString type = collectionType.value_or(QString()).toLower();
    QStringList keys;
    // An empty key list means "no particular kind" further down, so box sets have to return at
    // once. A type that is absent or not named here leaves the list empty and gets all metrics but
    // collections.
    if (type == QLatin1String("movies")) keys = {"movies"};
    else if (type == QLatin1String("tvshows")) keys = {"series", "episodes"};
    else if (type == QLatin1String("music")) keys = {"albums", "songs"};
    else if (type == QLatin1String("musicvideos")) keys = {"musicVideos"};
    else if (type == QLatin1String("books")) keys = {"books", "audiobooks"};
    else if (type == QLatin1String("photos")) keys = {"photos"};
    else if (type == QLatin1String("homevideos")) keys = {"videos"};
    else if (type == QLatin1String("boxsets")) return {};
    // Picked from the metric list rather than from the keys, so the result follows the common
    // order.
    QList<MediaMetric> out;
    for (const MediaMetric &metric : mediaMetrics())
        if (keys.isEmpty() ? metric.key != QLatin1String("collections") : keys.contains(metric.key))
            out.append(metric);
    return out;
}

// The fields asked for have to cover what countItem() reads for the type: without "Path", for
// example, a book's format could not be told from its file name. Library types without a query are
// still counted, but none of their pages are fetched.
std::optional<InsightQuery> insightQueryFor(const std::optional<QString> &collectionType)
{
    const QString type = collectionType.value_or(QString()).toLower();
    const QString video = QStringLiteral("Genres,ProductionYear,OfficialRating,RunTimeTicks,Container,MediaSources,MediaStreams");
    if (type == QLatin1String("movies"))
        return InsightQuery{{"Movie"}, video};
    if (type == QLatin1String("tvshows"))
        return InsightQuery{{"Series", "Episode"}, video};
    if (type == QLatin1String("music"))
        return InsightQuery{{"Audio", "MusicAlbum"},
                            QStringLiteral("Genres,Artists,AlbumArtists,ProductionYear,Container,MediaSources,MediaStreams")};
    if (type == QLatin1String("books"))
        return InsightQuery{{"Book", "AudioBook"},
                            QStringLiteral("Genres,People,Authors,ProductionYear,Path,Container,MediaSources,MediaStreams")};
    return std::nullopt;
}

// Runs on a worker thread, so it writes to nothing but the given insights. The type must be in
// lower case already. Formats and codecs are counted by source, so an item with two sources can
// add two containers.
void countItem(LibraryInsights &insights, const json &item, const QString &type)
{
    const bool books = type == QLatin1String("books");
    for (const QString &genre : stringsOf(item, "Genres"))
        insights.genres.addDisplay(genre);
    // A year of 0 or below counts as not known and is left out.
    if (const json *year = memberOf(item, "ProductionYear"); year && year->is_number() && year->get<double>() > 0)
        insights.years.addDisplay(QString::number(qint64(year->get<double>())));

    // Set once a source has given a format. For books it also holds back the containers: a source
    // with the path "story.epub" and the container "zip" counts as "epub" alone. For other
    // libraries the container of every source is counted.
    bool formatCounted = false;
    const QList<const json *> sources = objectsOf(item, "MediaSources");
    for (const json *source : sources) {
        if (books) {
            const std::optional<QString> extension = fileExtension(memberOrNull(*source, "Path"));
            if (extension && isBookFormat(*extension)) {
                insights.containers.add(*extension);
                formatCounted = true;
            }
        }
        if (const std::optional<QString> container = normalizeToken(memberOrNull(*source, "Container"));
            container && !(books && formatCounted)) {
            insights.containers.add(*container);
            formatCounted = true;
        }
        const auto [video, audio] = countStreams(insights, *source);
        // The codec named on the source itself is used only when its streams gave none, so the
        // same video is not counted twice. Audio below works alike.
        if (!video)
            if (const std::optional<QString> codec = normalizeToken(memberOrNull(*source, "VideoCodec")))
                insights.videoCodecs.add(*codec);
        if (!audio)
            if (const std::optional<QString> codec = normalizeToken(memberOrNull(*source, "AudioCodec")))
                insights.audioCodecs.add(*codec);
    }
    // The item's own path and container are a last resort, used when no source gave a format; for
    // a book the extension again goes before the container.
    if (!formatCounted) {
        if (books) {
            const std::optional<QString> extension = fileExtension(memberOrNull(item, "Path"));
            if (extension && isBookFormat(*extension)) {
                insights.containers.add(*extension);
                formatCounted = true;
            }
        }
        if (const std::optional<QString> container = normalizeToken(memberOrNull(item, "Container"));
            container && !(books && formatCounted))
            insights.containers.add(*container);
    }
    // An item with sources has had its streams counted through them; reading its own list as well
    // could count the same streams again.
    if (sources.isEmpty())
        countStreams(insights, item);

    if (type == QLatin1String("movies") || type == QLatin1String("tvshows")) {
        if (const json *rating = memberOf(item, "OfficialRating"); rating && !rating->is_null()) {
            const QString text = stringForm(*rating).trimmed();
            // Upper case makes the stored spelling the same whichever item comes first: "pg-13" is
            // shown as "PG-13".
            if (!text.isEmpty())
                insights.ratings.addDisplay(text.toUpper());
        }
        if (const json *ticks = memberOf(item, "RunTimeTicks"); ticks && ticks->is_number() && ticks->get<double>() > 0) {
            // A tick is a tenth of a microsecond. 72,000,000,000 ticks are 7,200,000,000
            // microseconds, or 120 minutes, and land in "120m+". Started minutes are cut off, so
            // 14 minutes 59 seconds is still "<15m".
            const qint64 microseconds = qint64(ticks->get<double>()) / 10;
            insights.runtimeBuckets.addDisplay(runtimeBucket(microseconds / 60'000'000));
        }
    }
    if (type == QLatin1String("music")) {
        for (const QString &artist : stringsOf(item, "Artists"))
            insights.contributors.addDisplay(artist);
        // Album artists come as objects and artists as plain strings. An object without a "Name"
        // gives an empty text, which addDisplay() ignores.
        for (const json *artist : objectsOf(item, "AlbumArtists"))
            insights.contributors.addDisplay(textFrom(memberOf(*artist, "Name")));
    } else {
        // This branch serves all types but music, yet the movie and series queries ask for neither
        // authors nor people. Adding those fields there would start counting their writers as
        // contributors.
        for (const QString &author : stringsOf(item, "Authors"))
            insights.contributors.addDisplay(author);
        for (const json *person : objectsOf(item, "People")) {
            const QString role = textFrom(memberOf(*person, "Type")).toLower();
            if (role == QLatin1String("writer") || role == QLatin1String("author"))
                insights.contributors.addDisplay(textFrom(memberOf(*person, "Name")));
        }
    }
}

// The sampled number is the sum of the video codec counts, so it follows video streams rather than
// items: music without video adds nothing to it, and an item with two video sources can add 2. The
// sampled runtime keeps its default.
TechnicalProfile technicalProfileOf(const QList<LibraryMediaAnalytics> &libraries)
{
    TechnicalProfile profile;
    for (const LibraryMediaAnalytics &library : libraries) {
        profile.sampledItems += library.insights.videoCodecs.sum();
        profile.totalRecordCount += library.totalTrackedItems();
        profile.containers.merge(library.insights.containers);
        profile.videoCodecs.merge(library.insights.videoCodecs);
        profile.audioCodecs.merge(library.insights.audioCodecs);
    }
    return profile;
}

void sortLibraries(QList<LibraryMediaAnalytics> &libraries)
{
    // Larger libraries come first, equal ones by name without regard to case. The stable sort
    // leaves libraries equal in both in the order they had.
    std::stable_sort(libraries.begin(), libraries.end(),
                     [](const LibraryMediaAnalytics &a, const LibraryMediaAnalytics &b) {
                         if (a.totalTrackedItems() != b.totalTrackedItems())
                             return a.totalTrackedItems() > b.totalTrackedItems();
                         return a.name.toLower() < b.name.toLower();
                     });
}

QString prettyToken(const QString &token, const AppLocalizations &tr)
{
    if (token.isEmpty())
        return tr.unknown();
    static const QHash<QString, QString> names{
        {"h264", "H.264"}, {"avc", "AVC"},     {"h265", "H.265"},   {"hevc", "HEVC"},   {"av1", "AV1"},
        {"vp8", "VP8"},    {"vp9", "VP9"},     {"aac", "AAC"},      {"ac3", "AC3"},     {"eac3", "EAC3"},
        {"dts", "DTS"},    {"truehd", "TrueHD"}, {"flac", "FLAC"},  {"mp3", "MP3"},     {"opus", "Opus"},
        {"vorbis", "Vorbis"}, {"alac", "ALAC"}, {"pcm", "PCM"},     {"wav", "WAV"},     {"mkv", "MKV"},
        {"webm", "WebM"},  {"mp4", "MP4"},     {"m4v", "M4V"},      {"mov", "MOV"},     {"avi", "AVI"},
        {"ts", "TS"},      {"m2ts", "M2TS"},   {"mpegts", "MPEG-TS"}, {"asf", "ASF"},   {"wmv", "WMV"},
        {"sdr", "SDR"},    {"hdr10", "HDR10"}};
    const QString folded = token.trimmed().toLower();
    if (folded == QLatin1String("dv"))
        return tr.dolbyVision();
    // The table goes before the general rules because they would spell some names differently:
    // "opus" would become "OPUS" and "webm" would become "WEBM".
    if (const auto found = names.constFind(folded); found != names.constEnd())
        return *found;
    // An unlisted code of two to five letters or digits is taken for an abbreviation, so "mpeg"
    // becomes "MPEG". Longer or separated tokens are split into words below, and "dolby_digital"
    // becomes "Dolby Digital".
    static const QRegularExpression shortCode(QStringLiteral("^[a-z0-9]{2,5}$"));
    if (shortCode.match(folded).hasMatch())
        return folded.toUpper();
    static const QRegularExpression separators(QStringLiteral("[_\\- ]+"));
    QStringList words;
    for (const QString &piece : token.split(separators, Qt::SkipEmptyParts))
        words.append(piece.left(1).toUpper() + piece.mid(1));
    return words.join(QLatin1Char(' '));
}

// Server and user are both in the key, so two accounts on one server do not read each other's
// results. Changing the form of the key leaves stored results unfound, and the next scan starts as
// if there were no cache.
QString cacheKey(const QString &baseUrl, const QString &userId)
{
    return QStringLiteral("admin_media_analytics_") + baseUrl + QLatin1Char('_') + userId;
}

// Writes the names decodeDetail() looks up, so both have to change together. A missing name is
// read back as an empty or zero value rather than as an error.
QString encodeDetail(const MediaAnalyticsDetail &detail)
{
    ordered libraries = ordered::array();
    for (const LibraryMediaAnalytics &library : detail.libraries) {
        ordered insights = ordered::object();
        for (const auto &[name, member] : insightMaps())
            insights[name] = countsJson(library.insights.*member);
        // The JSON library turns such a list into an object only when each element is a pair that
        // starts with a text; one element of another shape would make the whole an array. An
        // absent collection type is written as null, which keeps it apart from an empty one.
        libraries.push_back(ordered{
            {"name", library.name.toStdString()},
            {"itemId", library.itemId.toStdString()},
            {"collectionType", library.collectionType ? ordered(library.collectionType->toStdString()) : ordered()},
            {"counts", countsJson(library.counts)},
            {"insights", insights}});
    }
    const TechnicalProfile &profile = detail.technicalProfile;
    const ordered document{
        {"summary", ordered{{"totals", countsJson(detail.summary.totals)}}},
        {"libraries", libraries},
        {"technicalProfile", ordered{{"sampledItems", profile.sampledItems},
                                     {"totalRecordCount", profile.totalRecordCount},
                                     {"sampledRuntime", profile.sampledRuntimeUs},
                                     {"containers", countsJson(profile.containers)},
                                     {"videoCodecs", countsJson(profile.videoCodecs)},
                                     {"audioCodecs", countsJson(profile.audioCodecs)}}}};
    return QString::fromStdString(document.dump());
}

// All or nothing: a value of the wrong kind gives none instead of a partly filled detail, and
// scan() then goes on as if nothing had been cached. Missing parts are accepted and stay empty.
std::optional<MediaAnalyticsDetail> decodeDetail(const QString &text)
{
    try {
        // Checked before parsing, so an oversized text costs neither the conversion nor the memory
        // of a parsed tree.
        if (text.size() > kMaxCacheCharacters)
            return std::nullopt;
        // Ordered, so that every count map reads back in the order it was met.
        const ordered document = ordered::parse(text.toStdString(), nullptr, false);
        // Parsing runs with exceptions off: malformed text gives a discarded value, which is not
        // an object and is turned away here with all other non-objects.
        if (!document.is_object())
            return std::nullopt;
        MediaAnalyticsDetail detail;
        if (const ordered *summary = objectAt(document, "summary"))
            detail.summary.totals = countsFrom(memberOf(*summary, "totals"));
        if (const ordered *libraries = memberOf(document, "libraries"); libraries && !libraries->is_null()) {
            if (!libraries->is_array())
                return std::nullopt;
            for (const ordered &entry : *libraries) {
                if (!entry.is_object())
                    return std::nullopt;
                LibraryMediaAnalytics library;
                library.name = textFrom(memberOf(entry, "name"));
                library.itemId = textFrom(memberOf(entry, "itemId"));
                if (const ordered *type = memberOf(entry, "collectionType"); type && !type->is_null())
                    library.collectionType = stringForm(*type);
                library.counts = countsFrom(memberOf(entry, "counts"));
                // A library without insights keeps empty maps, and so does a single map missing
                // from them.
                if (const ordered *in = objectAt(entry, "insights"))
                    for (const auto &[name, member] : insightMaps())
                        library.insights.*member = countsFrom(memberOf(*in, name));
                detail.libraries.append(library);
            }
        }
        if (const ordered *profile = objectAt(document, "technicalProfile")) {
            detail.technicalProfile.sampledItems = integerFrom(memberOf(*profile, "sampledItems"));
            detail.technicalProfile.totalRecordCount = integerFrom(memberOf(*profile, "totalRecordCount"));
            detail.technicalProfile.sampledRuntimeUs = integerFrom(memberOf(*profile, "sampledRuntime"));
            detail.technicalProfile.containers = countsFrom(memberOf(*profile, "containers"));
            detail.technicalProfile.videoCodecs = countsFrom(memberOf(*profile, "videoCodecs"));
            detail.technicalProfile.audioCodecs = countsFrom(memberOf(*profile, "audioCodecs"));
        }
        return detail;
    } catch (const std::exception &error) {
        qCDebug(lcAnalytics) << "analytics cache ignored:" << error.what();
        return std::nullopt;
    }
}

} // namespace analytics

MediaAnalyticsScanner::MediaAnalyticsScanner(Collaborators collaborators, QObject *parent)
    : QObject(parent), m_c(std::move(collaborators))
{
}

// Closed before the members go, because a scan may still be waiting on the server. loadSummary()
// uses no member, and scan() tests its ticket before it goes back to any.
MediaAnalyticsScanner::~MediaAnalyticsScanner() { m_scans.close(); }

// Returns without waiting for the result. scan() keeps a failure in m_error and tells of it
// through changed().
void MediaAnalyticsScanner::rescan() { runDetached(scan(), lcAnalytics, "media analytics scan"); }

void MediaAnalyticsScanner::drop()
{
    // Cancelled before the state is cleared, so that a scan still under way does not put its
    // detail back afterwards. The signal comes last, when all fields agree.
    m_scans.cancel();
    m_detail.reset();
    m_error = nullptr;
    m_progress = 0;
    m_scanning = false;
    emit changed();
}

// Emits changed(), so the other fields have to be set before this is called; listeners would
// otherwise see the new progress beside old state.
void MediaAnalyticsScanner::setProgress(double progress)
{
    m_progress = progress;
    emit changed();
}

// Prefers the server's counts document, a single request for all kinds, and counts separately just
// the kinds whose field is missing or no number. If the document fails or is no object, all the
// kinds are counted one by one. A null client throws before either way is tried.
QCoro::Task<MediaCountSummary> MediaAnalyticsScanner::loadSummary(std::shared_ptr<MediaServerClient> client)
{
    if (!client)
        throw StateError("No active server clients");
    std::optional<OrderedCounts> totals;
    try {
        const json counts = co_await client->adminSystemApi().getItemCounts();
        if (!counts.is_object())
            throw FormatError("counts are no object");
        OrderedCounts fromDocument;
        for (const MediaMetric &metric : mediaMetrics()) {
            const json *field = memberOf(counts, metric.countsField.toStdString().c_str());
            if (field && field->is_number())
                fromDocument.add(metric.key, qint64(field->get<double>()));
            else
                fromDocument.add(metric.key, co_await safeCount(client, metric.itemTypes, std::nullopt));
        }
        totals = fromDocument;
    } catch (...) {
        qCDebug(lcAnalytics) << "item counts document not used, counting each kind:" << failureReason();
    }
    // Placed after the try block because C++ does not allow co_await inside a catch handler; the
    // empty optional carries the failure out to here.
    if (!totals)
        totals = co_await countAllTogether(client, mediaMetrics(), std::nullopt);
    co_return MediaCountSummary{*totals};
}

QCoro::Task<void> MediaAnalyticsScanner::scan()
{
    const FlowTicket ticket = m_scans.start(this);
    // A missing client is not an error yet: it is thrown inside the try below, so that it ends up
    // in m_error like other failures.
    const std::shared_ptr<MediaServerClient> client = m_c.activeClient ? m_c.activeClient() : nullptr;
    PreferenceStore *store = m_c.store;
    QString key;
    std::optional<MediaAnalyticsDetail> cached;
    if (client) {
        // Fixed at the start, so the result is stored under the server and user this client stands
        // for, even if another becomes active during the scan.
        key = analytics::cacheKey(client->baseUrl(), client->userId().value_or(QString()));
        if (store)
            if (const std::optional<QString> text = store->getString(key))
                cached = analytics::decodeDetail(*text);
    }
    m_scanning = true;
    m_error = nullptr;
    // A cached detail is shown at once with full progress while the scan still runs to renew it.
    // The later progress steps are skipped in that case, so a bar already full does not jump back.
    if (cached) {
        m_detail = cached;
        setProgress(1.0);
    } else {
        m_detail.reset();
        setProgress(0.05);
    }
    try {
        if (!client)
            throw StateError("No active server clients");
        const QList<VirtualFolderInfo> folders = co_await m_c.libraries();
        // The wait may have outlasted this scan. Members may be touched only after this test, and
        // the same holds after the waits below.
        if (!ticket)
            co_return;
        if (!cached)
            setProgress(0.15);
        MediaAnalyticsDetail detail;
        detail.summary = co_await loadSummary(client);
        if (!ticket)
            co_return;
        if (!cached)
            setProgress(0.25);
        const int n = std::max<int>(1, int(folders.size()));
        for (int i = 0; i < folders.size(); ++i) {
            detail.libraries.append(co_await analyseLibrary(client, folders.at(i), ticket));
            if (!ticket)
                co_return;
            // The libraries share the stretch from 0.25 to 0.95 evenly: with four of them the
            // steps are 0.425, 0.6, 0.775 and 0.95. The last part is left for the finished result.
            if (!cached)
                setProgress(0.25 + (i + 1) * (0.7 / n));
        }
        // Built before the sort, so merged containers and codecs keep the order in which the
        // folders were given.
        detail.technicalProfile = analytics::technicalProfileOf(detail.libraries);
        analytics::sortLibraries(detail.libraries);
        // Encoded here, before the detail is moved into the member below. The write itself runs on
        // its own, and the result is shown without waiting for it.
        if (store)
            runDetached(store->setString(key, analytics::encodeDetail(detail)), lcAnalytics, "analytics cache write");
        m_detail = std::move(detail);
        m_scanning = false;
        setProgress(1.0);
    } catch (...) {
        // An outdated scan keeps its failure to itself, since the state now belongs to whatever
        // replaced it.
        if (!ticket)
            co_return;
        m_scanning = false;
        // With a cached detail on show, a failed renewal leaves it in place and reports no error.
        // Without one the failure is kept for display, and m_detail is still empty from the start
        // of the scan.
        if (!cached)
            m_error = std::current_exception();
        emit changed();
    }
}

} // namespace tarvo
