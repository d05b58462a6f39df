/*
 * Reads the download rows, turns each into a shared entry with its JSON, and keeps the list, the
 * id index and the cache of decoded JSON for the next pass. warm() builds once and then starts
 * follow(), where each emission restarts a timer whose end runs rebuildAndAnnounce(). Decoding
 * works on copies away from the members, which are replaced together at the end of rebuild().
 * Coroutines here test a ticket after waiting, before they use the object again.
 */
#include "data/offline/offline_catalog.h"

#include "data/repositories/offline_repository.h"
#include "data/tracks/language_utils.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>

#include <QFuture>
#include <QLoggingCategory>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <cmath>

namespace tarvo {

Q_LOGGING_CATEGORY(lcOfflineCatalog, "tarvotv.offline.catalog")

namespace {

using nlohmann::json;

std::string utf8(const QString &text) { return text.toStdString(); }

std::optional<std::int64_t> ticksOf(const json &object)
{
    const auto it = object.find("RunTimeTicks");
    if (it == object.end() || !it->is_number())
        return std::nullopt;
    // A number written with a fraction is rounded, not cut: 6000000.6 gives 6000001.
    return it->is_number_float() ? std::int64_t(std::llround(it->get<double>())) : it->get<std::int64_t>();
}

// Position 0 means nothing was recorded locally, so the server's played state stays as it came. A
// "UserData" that is missing or no object becomes an empty object.
void mergeLivePosition(json &object, std::int64_t position)
{
    json userData = json::object();
    if (const auto it = object.find("UserData"); it != object.end() && it->is_object())
        userData = std::move(*it);
    if (position > 0) {
        const std::optional<std::int64_t> runTime = ticksOf(object);
        // With a run time of 1000, position 950 passes 900 and marks the item played, with the
        // position back at 0 and no percentage. Position 450 is stored with 45 percent, and an
        // existing "Played" flag is left alone. Without a run time the position is stored and the
        // percentage is not touched.
        if (runTime && *runTime > 0 && double(position) >= 0.9 * double(*runTime)) {
            userData["Played"] = true;
            userData["PlaybackPositionTicks"] = 0;
            userData.erase("PlayedPercentage");
        } else {
            userData["PlaybackPositionTicks"] = position;
            if (runTime && *runTime > 0)
                userData["PlayedPercentage"] = double(position) / double(*runTime) * 100.0;
        }
    }
    // Runs for position 0 too, because the value was moved out above and entries rely on the
    // object being there.
    object["UserData"] = std::move(userData);
}

} // namespace

QStringList OfflineEntry::genres() const
{
    QStringList out;
    const auto it = rawData->find("Genres");
    if (it == rawData->end() || !it->is_array())
        return out;
    for (const json &genre : *it) {
        if (genre.is_string())
            out << QString::fromStdString(genre.get<std::string>());
    }
    return out;
}

std::optional<std::int64_t> OfflineEntry::runTimeTicks() const { return ticksOf(*rawData); }

// The pointer leads into rawData, so it is valid only while that JSON is kept alive.
const json *OfflineEntry::userData() const
{
    const auto it = rawData->find("UserData");
    return it != rawData->end() && it->is_object() ? &*it : nullptr;
}

QString OfflineEntry::sortName() const
{
    if (const auto it = rawData->find("SortName"); it != rawData->end() && it->is_string() && !it->get_ref<const std::string &>().empty())
        return QString::fromStdString(it->get<std::string>());
    // A "Name" that is present but not text, such as null, gives an empty string; the row's name
    // serves only when the key is absent.
    if (const auto it = rawData->find("Name"); it != rawData->end())
        return it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
    return row.name;
}

bool OfflineEntry::isFavorite() const
{
    const json *data = userData();
    if (!data)
        return false;
    const auto it = data->find("IsFavorite");
    // Only a JSON true counts; 1 or "true" reads as false.
    return it != data->end() && it->is_boolean() && it->get<bool>();
}

bool OfflineEntry::isPlayed() const
{
    const json *data = userData();
    if (!data)
        return false;
    const auto it = data->find("Played");
    return it != data->end() && it->is_boolean() && it->get<bool>();
}

// Covers the same four fields as the defaulted comparison; equal keys must give equal hashes.
size_t qHash(const OfflineCatalog::DecodeKey &key, size_t seed) noexcept
{
    return qHashMulti(seed, key.itemId, key.serverId, key.textHash, key.position);
}

json OfflineCatalog::decodeRow(const DownloadedItem &row)
{
    // With exceptions switched off, broken text yields a discarded value, which is no object and
    // so falls through to the empty one.
    json object = json::parse(row.metadataJson.cbegin(), row.metadataJson.cend(), nullptr, false);
    if (!object.is_object())
        object = json::object();
    // Valid text "{}" ends here too, so an entry has at least its id, name and type.
    if (object.empty())
        object = json{{"Id", utf8(row.itemId)}, {"Name", utf8(row.name)}, {"Type", utf8(row.type)}};
    mergeLivePosition(object, row.playbackPositionTicks);
    return object;
}

struct OfflineCatalog::Built {
    std::vector<OfflineEntryPtr> entries;
    QHash<QString, OfflineEntryPtr> index;
    QHash<DecodeKey, std::shared_ptr<const json>> decoded;
};

OfflineCatalog::OfflineCatalog(std::shared_ptr<OfflineRepository> repository, std::shared_ptr<Clock> clock)
    : m_repository(std::move(repository)), m_clock(clock ? std::move(clock) : Clock::system())
{
    // rebuild() and follow() use the repository without a null check, so it is refused here. A
    // null clock is allowed and becomes the system clock.
    if (!m_repository)
        throw std::invalid_argument("OfflineCatalog needs the offline repository");
}

OfflineCatalog::~OfflineCatalog() { m_lifetime.close(); }

QCoro::Task<> OfflineCatalog::warm()
{
    co_await rebuild();
    if (!m_following) {
        m_following = true;
        runDetached(follow(), lcOfflineCatalog, "following the downloads table");
    }
}

QCoro::Task<> OfflineCatalog::rebuild()
{
    const FlowTicket ticket = m_rebuilds.start(this);
    const QList<DownloadedItem> rows = co_await m_repository->getItems(true);
    if (!ticket)
        co_return;
    // Decoded on a worker; the previous texts are reused where nothing changed.
    auto build = [rows, previous = m_decoded] {
        // The closure owns its rows and old cache, cheap copies since Qt containers share their
        // data, so the worker never reads members that may be replaced meanwhile.
        const std::size_t count = std::size_t(rows.size());
        std::vector<DecodeKey> keys(count);
        std::vector<OfflineEntryPtr> entries(count);
        // Rows [begin, end) become entries; each slot is written by one thread.
        const auto decodeRange = [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                const DownloadedItem &row = rows[qsizetype(i)];
                // The position belongs to the key because it is merged into the JSON: the same
                // text with a new position must be decoded again.
                keys[i] = DecodeKey{row.itemId, row.serverId, qHash(row.metadataJson), row.playbackPositionTicks};
                std::shared_ptr<const json> object = previous.value(keys[i]);
                if (!object)
                    object = std::make_shared<const json>(decodeRow(row));
                // A cache hit saves only the parsing; the entry is made anew, since other columns
                // such as the image paths may have changed.
                auto entry = std::make_shared<OfflineEntry>();
                entry->row = row;
                entry->rawData = std::move(object);
                // Needs rawData to be set, as sortName() reads it.
                entry->sortKey = entry->sortName().toCaseFolded();
                entry->searchName = foldForSearch(row.name);
                entries[i] = std::move(entry);
            }
        };
        // A large catalogue is decoded in two halves at once: parsing the
        // item texts is most of a rebuild.
        if (count >= kParallelDecodeRows) {
            // 513 rows split into 256 here and 257 on the second thread.
            const std::size_t half = count / 2;
            QFuture<void> second = QtConcurrent::run([&] { decodeRange(half, count); });
            decodeRange(0, half);
            // The second half writes to locals of this function through references, so it must end
            // before they are read or destroyed.
            second.waitForFinished();
        } else {
            decodeRange(0, count);
        }
        Built built;
        built.index.reserve(rows.size());
        built.decoded.reserve(rows.size());
        for (std::size_t i = 0; i < count; ++i) {
            // Only rows of this pass enter the new cache, so JSON of deleted downloads drops out.
            built.decoded.insert(keys[i], entries[i]->rawData);
            built.index.insert(entries[i]->row.itemId, entries[i]);
        }
        built.entries = std::move(entries);
        return built;
    };
    QFuture<Built> future = QtConcurrent::run(std::move(build));
    Built built = co_await future;
    if (!ticket)
        co_return;
    // Nothing suspends between these three moves, so list and index always come from the same
    // build. Iterators into entries() do not survive them; held entry pointers do.
    m_entries = std::move(built.entries);
    m_index = std::move(built.index);
    m_decoded = std::move(built.decoded);
}

QCoro::Task<> OfflineCatalog::follow()
{
    const FlowTicket alive = m_lifetime.join(this);
    // An own reference keeps the repository alive for the generator even if the catalogue goes
    // first.
    std::shared_ptr<OfflineRepository> repository = m_repository;
    QCoro::AsyncGenerator<QList<DownloadedItem>> watched = repository->watchItems(false);
    auto it = co_await watched.begin();
    // Every emission, the first one too (a write may have come between the
    // warm-up's read and it), restarts the quiet period.
    while (alive && it != watched.end()) {
        // The emitted rows are ignored, as rebuild() runs its own query.
        scheduleRebuild();
        auto next = ++it;
        co_await next;
    }
}

void OfflineCatalog::scheduleRebuild()
{
    // Writes at 0, 100 and 300 ms lead to one rebuild, at 700 ms.
    m_debounce = m_clock->singleShot(std::chrono::milliseconds(kRebuildDelayMs), [this] {
        runDetached(rebuildAndAnnounce(), lcOfflineCatalog, "rebuilding the offline catalogue");
    });
}

QCoro::Task<> OfflineCatalog::rebuildAndAnnounce()
{
    const FlowTicket alive = m_lifetime.join(this);
    // warm() calls rebuild() directly, so the first build sends no signal.
    co_await rebuild();
    if (alive)
        emit changed();
}

} // namespace tarvo
