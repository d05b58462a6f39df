/*
 * Holds the image cache's entries in memory, by id and by key, and keeps them in a JSON file. open
 * reads the file off the thread under a time limit and publishes the result; if that fails, the
 * index opens without it. Changes go through put or remove and mark the index dirty, which arms a
 * delayed flush. startWrite then writes a snapshot through a temporary file, and writeDone starts
 * a further write if one was asked for meanwhile. open and close are counted in pairs, and the
 * last close flushes.
 */
#include "data/artwork/image_cache_index.h"

#include <async_support/flow_guard.h>
#include <server_core/errors.h>
#include "data/artwork/artwork_async.h"
#include "data/artwork/artwork_timings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QThreadPool>

#include <limits>


#include <nlohmann/json.hpp>

#include <cstdio>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcImageIndex, "tarvotv.artwork.index")

namespace tarvo {

namespace {

// An index of the largest object limit is a few megabytes; anything far
// beyond it is not ours.
constexpr qint64 kMaxIndexFileBytes = 64 * 1024 * 1024;
// {"e": [[...]]} is three levels deep.
constexpr int kMaxIndexDepth = 4;

// Thrown out of the parser's callback to stop a text that nests too deep; the catch-all in
// parseImageCacheIndex turns it into an empty index.
struct Unreadable {};

// The cache folder holds what the user browsed: readable by the user alone.
bool ensurePrivateFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    // Set on each call, so a folder that already existed with wider permissions is narrowed too.
    return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A name the cache may join to its folder: no separators, no dot names, not
// one of the system's own files.
bool isCacheFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.startsWith(QLatin1String(".velkora-"));
}

} // namespace

// Returns an empty index rather than failing. A row that lacks its basic shape is skipped, while a
// wrong type in a nullable column, a repeated id or a bad next id discards the whole index.
ImageCacheIndexContent parseImageCacheIndex(const QByteArray &text)
{
    using nlohmann::json;
    ImageCacheIndexContent content;
    try {
        const json::parser_callback_t limit = [](int depth, json::parse_event_t, json &) {
            if (depth > kMaxIndexDepth)
                throw Unreadable{};
            return true;
        };
        const json root = json::parse(text.constBegin(), text.constEnd(), limit);
        // contains has to come before each lookup, because operator[] on a const json must not be
        // given a missing key.
        if (!root.is_object() || !root.contains("v") || root["v"] != 1 || !root.contains("e") || !root["e"].is_array())
            return {};
        std::int64_t largest = 0;
        for (const json &row : root["e"]) {
            if (!row.is_array() || row.size() < 8 || !row[0].is_number_integer() || !row[1].is_string()
                || !row[3].is_string() || !row[5].is_number_integer() || !row[6].is_number_integer())
                continue;
            if (!(row[2].is_string() || row[2].is_null()) || !(row[4].is_string() || row[4].is_null())
                || !(row[7].is_number_integer() || row[7].is_null()))
                return {};
            ImageCacheEntry entry;
            entry.id = row[0].get<std::int64_t>();
            entry.url = QString::fromStdString(row[1].get<std::string>());
            // A null key stands for a key equal to the url, the short form that
            // encodeImageCacheIndex writes.
            entry.key = row[2].is_null() ? entry.url : QString::fromStdString(row[2].get<std::string>());
            entry.relativePath = QString::fromStdString(row[3].get<std::string>());
            if (row[4].is_string())
                entry.eTag = QString::fromStdString(row[4].get<std::string>());
            entry.validUntilMs = row[5].get<std::int64_t>();
            // Zero is how an unset time is written, so it is read back as unset.
            if (const auto touched = row[6].get<std::int64_t>(); touched != 0)
                entry.touchedMs = touched;
            if (row[7].is_number_integer())
                entry.length = row[7].get<std::int64_t>();
            // A path that would leave the folder is never followed.
            if (!isCacheFileName(entry.relativePath))
                continue;
            // Two rows of one id: which one owns the file cannot be told, and a
            // key left to a removed row would point at nothing.
            if (content.byId.count(*entry.id))
                return {};
            content.byId[*entry.id] = entry;
            // If two rows with different ids share a key, the later one is found by it; both stay
            // in byId.
            content.idByKey.insert(entry.key, *entry.id);
            largest = std::max(largest, *entry.id);
        }
        // Without a stored next id the count goes on after the largest one: ids 3 and 8 give 9,
        // and an index without rows gives 1.
        content.nextId = root.contains("next") && root["next"].is_number_integer() ? root["next"].get<std::int64_t>()
                                                                                    : largest + 1;
        // A next id not above every id would hand out an id in use, orphaning its file.
        if (content.nextId <= largest || largest == std::numeric_limits<std::int64_t>::max())
            return {};
    } catch (...) {
        qCWarning(lcImageIndex) << "the image cache's index is unreadable, started again:" << failureReason();
        return {};
    }
    return content;
}

// The order of the columns is the format that parseImageCacheIndex reads by position, so both must
// change together. An entry with id 7, its key equal to its url and no tag, touch time or length
// becomes [7,url,null,path,null,validUntil,0,null].
QByteArray encodeImageCacheIndex(const QList<ImageCacheEntry> &entries, std::int64_t nextId)
{
    using nlohmann::ordered_json;
    ordered_json rows = ordered_json::array();
    for (const ImageCacheEntry &e : entries) {
        rows.push_back(ordered_json::array({
            e.id.value_or(0),
            e.url.toStdString(),
            e.key == e.url ? ordered_json(nullptr) : ordered_json(e.key.toStdString()),
            e.relativePath.toStdString(),
            e.eTag ? ordered_json(e.eTag->toStdString()) : ordered_json(nullptr),
            e.validUntilMs,
            e.touchedMs.value_or(0),
            e.length ? ordered_json(*e.length) : ordered_json(nullptr),
        }));
    }
    ordered_json root;
    root["v"] = 1;
    root["next"] = nextId;
    root["e"] = std::move(rows);
    // With the replace handler, text that is not valid UTF-8 gets replacement characters instead
    // of making dump throw, so one bad string cannot stop the index from being written.
    return QByteArray::fromStdString(root.dump(-1, ' ', false, ordered_json::error_handler_t::replace));
}

// timings may be null and is checked before each use. A null clock means the system's.
ImageCacheIndex::ImageCacheIndex(std::optional<QString> folder, std::shared_ptr<Clock> clock, ArtworkTimings *timings,
                                 Options options, QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_clock(clock ? std::move(clock) : Clock::system())
    , m_timings(timings)
    , m_options(options)
    , m_flushTimer(m_clock->createTimer())
{
}

ImageCacheIndex::ImageCacheIndex(std::optional<QString> folder, std::shared_ptr<Clock> clock, ArtworkTimings *timings,
                                 QObject *parent)
    : ImageCacheIndex(std::move(folder), std::move(clock), timings, Options{}, parent)
{
}

ImageCacheIndex::~ImageCacheIndex() = default;

QString ImageCacheIndex::filePath() const
{
    // Empty without a folder; such an index lives in memory only.
    return m_folder ? QDir(*m_folder).filePath(QString::fromLatin1(kFileName)) : QString();
}

QCoro::Task<bool> ImageCacheIndex::open()
{
    // Counted before any return, so each call needs its own close, also one that finds the index
    // open or opening.
    ++m_openCount;
    if (m_opened)
        co_return true;
    if (m_opening) {
        // Waits on a copy of the latch, since the member may be replaced by a later open while
        // this call is suspended.
        const artwork::Latch<bool> settled = m_openSettled;
        co_await settled;
        co_return true;
    }
    m_opening = true;
    m_openSettled = artwork::Latch<bool>();
    // close cancels this ticket; it decides below whether the result may still be published.
    const FlowTicket open = m_opens.start(this);
    QElapsedTimer stopwatch;
    stopwatch.start();

    enum class Outcome { Pending, Read, Failed, TimedOut };
    struct State {
        Outcome outcome = Outcome::Pending;
        ImageCacheIndexContent content;
        artwork::Latch<bool> settled; // the read ended or timed out
    };
    // Shared by the read, the timer and this coroutine, since a read that outlasts the limit still
    // needs somewhere to report to after open has returned.
    auto state = std::make_shared<State>();
    const std::unique_ptr<Timer> limit = m_clock->createTimer();
    const std::optional<QString> folder = m_folder;
    const QString path = filePath();
    artwork::runOffThread(
        this,
        [folder, path]() -> std::optional<ImageCacheIndexContent> {
            // No folder or no file is a valid empty index; nullopt is kept for a file that is too
            // large or cannot be opened.
            if (!folder)
                return ImageCacheIndexContent{};
            ensurePrivateFolder(*folder);
            QFile file(path);
            if (!file.exists())
                return ImageCacheIndexContent{};
            if (file.size() > kMaxIndexFileBytes || !file.open(QIODevice::ReadOnly))
                return std::nullopt;
            return parseImageCacheIndex(file.readAll());
        },
        [state](std::optional<ImageCacheIndexContent> content) {
            // Whichever of read and timer comes first sets the outcome, and the other then changes
            // nothing.
            if (state->outcome != Outcome::Pending)
                return; // too late: abandoned
            state->outcome = content ? Outcome::Read : Outcome::Failed;
            if (content)
                state->content = std::move(*content);
            state->settled.set(true);
        });
    limit->start(std::chrono::milliseconds(m_options.openLimitMs), false, [state] {
        if (state->outcome == Outcome::Pending) {
            state->outcome = Outcome::TimedOut;
            state->settled.set(true);
        }
    });
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    co_await state->settled;
    // The owner may be gone after the wait, so no member may be touched before this check.
    if (!alive)
        co_return false;
    const std::int64_t elapsed = stopwatch.elapsed();
    if (state->outcome == Outcome::Read && open) {
        const int entries = int(state->content.idByKey.size());
        publish(std::move(state->content));
        if (m_timings)
            m_timings->indexOpened(entries, 0, {}, elapsed);
    } else if (m_timings) {
        if (state->outcome == Outcome::TimedOut)
            m_timings->indexOpenFellBack(std::nullopt, QStringLiteral("timeout"), elapsed);
        else if (state->outcome == Outcome::Failed)
            m_timings->indexOpenFellBack(QStringLiteral("IOError"), QStringLiteral("error"), elapsed);
    }
    // Also reached after a failure or a timeout: the index then counts as open, without the file's
    // entries. After a close the flags are left alone, as close has already reset them and a newer
    // open may have set them again.
    if (open) {
        m_opening = false;
        m_opened = true;
        m_openSettled.set(true);
    }
    co_return true;
}

QCoro::Task<bool> ImageCacheIndex::close()
{
    if (--m_openCount > 0)
        co_return false;
    // Brings the count back to zero if close was called more often than open.
    m_openCount = 0;
    const bool wasOpening = m_opening;
    m_opening = false;
    m_opened = false;
    m_opens.cancel(); // a read under way is not published
    // The cancelled open no longer sets this latch, so callers waiting for it would otherwise stay
    // suspended.
    if (wasOpening)
        m_openSettled.set(true);
    co_await flush();
    co_return true;
}

void ImageCacheIndex::publish(ImageCacheIndexContent content)
{
    m_byId = std::move(content.byId);
    m_idByKey = std::move(content.idByKey);
    // Never lowered, so an id handed out before the read ended is not handed out again.
    m_nextId = std::max(m_nextId, content.nextId);
}

std::optional<ImageCacheEntry> ImageCacheIndex::get(const QString &key)
{
    const auto id = m_idByKey.constFind(key);
    if (id == m_idByKey.constEnd())
        return std::nullopt;
    const auto entry = m_byId.find(*id);
    if (entry == m_byId.end()) { // never left so, but a miss is the safe answer
        m_idByKey.remove(key);
        return std::nullopt;
    }
    if (m_timings)
        m_timings->indexHit();
    return entry->second;
}

// The entry must have an id. An older entry with the same key stays in m_byId under its own id,
// while the key now leads to this one.
void ImageCacheIndex::put(const ImageCacheEntry &entry)
{
    m_byId[*entry.id] = entry;
    m_idByKey.insert(entry.key, *entry.id);
    if (*entry.id >= m_nextId)
        m_nextId = *entry.id + 1;
}

ImageCacheEntry ImageCacheIndex::insert(ImageCacheEntry entry)
{
    if (entry.id)
        throw std::invalid_argument("Inserted objects shouldn't have an existing id.");
    // With m_nextId at 7 the entry gets 7 and the next one 8. put then finds the id below m_nextId
    // and leaves the counter as it is.
    entry.id = m_nextId++;
    entry.touchedMs = nowMs();
    put(entry);
    markDirty();
    return entry;
}

void ImageCacheIndex::update(ImageCacheEntry entry)
{
    if (!entry.id)
        throw std::invalid_argument("Updated objects should have an existing id.");
    // When the key changes, the old one is dropped, but only while it still leads to this entry;
    // it may have passed to another id since.
    if (const auto old = m_byId.find(*entry.id); old != m_byId.end() && old->second.key != entry.key
                                                 && m_idByKey.value(old->second.key) == *entry.id)
        m_idByKey.remove(old->second.key);
    entry.touchedMs = nowMs();
    put(entry);
    markDirty();
}

ImageCacheEntry ImageCacheIndex::updateOrInsert(ImageCacheEntry entry)
{
    if (!entry.id)
        return insert(std::move(entry));
    update(entry);
    // Read back from the map, because update stamps the touch time on its own copy.
    return m_byId.at(*entry.id);
}

int ImageCacheIndex::remove(std::int64_t id)
{
    const auto it = m_byId.find(id);
    if (it == m_byId.end())
        return 0;
    // Copied before the erase, which would leave a reference dangling; the key and the path are
    // still needed below.
    const ImageCacheEntry entry = it->second;
    m_byId.erase(it);
    // The key may belong to a newer entry by now, which must stay reachable.
    if (m_idByKey.value(entry.key, -1) == id)
        m_idByKey.remove(entry.key);
    markDirty();
    // The entry is gone from the index whether or not its file can be deleted, and the result is 1
    // either way.
    if (m_folder && isCacheFileName(entry.relativePath))
        QFile::remove(QDir(*m_folder).filePath(entry.relativePath));
    return 1;
}

int ImageCacheIndex::removeAll(const QList<std::int64_t> &ids)
{
    int removed = 0;
    for (const std::int64_t id : ids)
        removed += remove(id);
    return removed;
}

QList<ImageCacheEntry> ImageCacheIndex::allEntries() const
{
    QList<ImageCacheEntry> entries;
    entries.reserve(qsizetype(m_byId.size()));
    for (const auto &[id, entry] : m_byId)
        entries.append(entry);
    return entries;
}

// Returns the entries to drop, least recently touched first, without removing them. With five
// entries and a capacity of three these are the two touched longest ago; an entry without a touch
// time counts as the oldest.
QList<ImageCacheEntry> ImageCacheIndex::overCapacity(int capacity) const
{
    if (int(m_byId.size()) <= capacity)
        return {};
    QList<ImageCacheEntry> entries = allEntries();
    std::stable_sort(entries.begin(), entries.end(), [](const ImageCacheEntry &a, const ImageCacheEntry &b) {
        return a.touchedMs.value_or(0) < b.touchedMs.value_or(0);
    });
    entries.resize(qsizetype(m_byId.size()) - capacity);
    return entries;
}

QList<ImageCacheEntry> ImageCacheIndex::olderThan(std::int64_t maxAgeMs) const
{
    // An entry exactly at the limit is kept: at 10,000 with a maximum age of 3,000 the cutoff is
    // 7,000, so 6,999 is returned and 7,000 is not.
    const std::int64_t cutoff = nowMs() - maxAgeMs;
    QList<ImageCacheEntry> entries;
    for (const auto &[id, entry] : m_byId) {
        if (entry.touchedMs.value_or(0) < cutoff)
            entries.append(entry);
    }
    return entries;
}

void ImageCacheIndex::markDirty()
{
    m_dirty = true;
    // A running timer is left alone, so a stream of changes is written after one delay from the
    // first of them and cannot postpone the write. The task runs as soon as flush is called and
    // need not be awaited here.
    if (!m_flushTimer->isActive())
        m_flushTimer->start(std::chrono::milliseconds(m_options.flushDelayMs), false, [this] { flush(); });
}

QCoro::Task<> ImageCacheIndex::flush()
{
    m_flushTimer->stop();
    if (m_dirty) {
        // The running write took its snapshot before these changes, so a second one has to follow
        // it.
        if (m_writing)
            m_writeAgain = true;
        else
            startWrite();
    }
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    // Loops because writeDone may have started another write before waking this one; alive is
    // tested first, as m_writing belongs to an owner that may be gone.
    while (alive && m_writing) {
        const artwork::Latch<bool> written = m_written;
        co_await written;
    }
}

// Called only while no write is running, so two writes never share the temporary file.
void ImageCacheIndex::startWrite()
{
    if (!m_dirty)
        return;
    // Cleared before the snapshot is taken: a change made during the write sets it again and is
    // not lost.
    m_dirty = false;
    if (!m_folder)
        return;
    m_writing = true;
    m_written = artwork::Latch<bool>();
    ++m_writesStarted;
    // The worker gets copies and no access to the maps, which may change while it writes.
    const QList<ImageCacheEntry> entries = allEntries();
    const std::int64_t nextId = m_nextId;
    const QString folder = *m_folder;
    const QString path = filePath();
    struct Result {
        bool ok = false;
        int entries = 0;
        std::int64_t elapsedMs = 0;
    };
    artwork::runOffThread(
        this,
        [entries, nextId, folder, path] {
            QElapsedTimer stopwatch;
            stopwatch.start();
            const QByteArray text = encodeImageCacheIndex(entries, nextId);
            const QString temp = path + QStringLiteral(".tmp");
            bool ok = ensurePrivateFolder(folder);
            if (ok) {
                QFile file(temp);
                // A short write counts as a failure, so a cut-off file never replaces the index.
                ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size()
                     && file.flush();
                file.close();
            }
            // rename(2) replaces the old index in one step.
            ok = ok && std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) == 0;
            return Result{ok, int(entries.size()), stopwatch.elapsed()};
        },
        [this](Result result) { writeDone(result.ok, result.entries, result.elapsedMs); });
}

void ImageCacheIndex::writeDone(bool ok, int entries, std::int64_t elapsedMs)
{
    m_writing = false;
    if (!ok) {
        qCWarning(lcImageIndex) << "image cache index not written; kept for the next flush";
        // Does not arm the timer: the changes wait for the next change or flush, unless a further
        // write was already asked for and starts below.
        m_dirty = true;
    }
    if (m_timings)
        m_timings->indexFlushed(entries, elapsedMs);
    // A write asked for meanwhile starts before the waiters wake, so that
    // they wait for it too.
    artwork::Latch<bool> written = m_written;
    if (std::exchange(m_writeAgain, false))
        startWrite();
    written.set(true);
}

} // namespace tarvo
