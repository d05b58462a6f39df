/*
 * Keeps two selections between runs: the home rows in a JSON file and the spotlight items in one
 * preference string. Both are stored with a key and a time, and reading gives nothing when the key
 * differs, the entry is too old or its content is unusable. Home row writes form a chain in which
 * each waits for the one before, while the encoding, decoding and file work run on worker threads.
 * Failures are logged and end as a missing entry, so callers can treat the cache as optional.
 */
#include "data/services/row_cache_stores.h"

#include <async_support/clock.h>

#include "data/async/completion_notifier.h"

#include "server_core/answer_json.h"
#include "server_core/json_readers.h"

#include <typed_preference_store/preference_store.h>

#include <QCoroFuture>
#include <QCoroSignal>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <exception>
#include <unistd.h>

namespace tarvo {

namespace {

// These types stay out of the cache in both directions: isCacheableHomeRow() refuses them on
// writing, and decodeHomeRows() drops them even when a file holds one.
bool isProgressRowType(HomeRowType type)
{
    return type == HomeRowType::liveTvOnNow || type == HomeRowType::resume || type == HomeRowType::nextUp;
}

void appendJsonString(std::string &out, const QString &text)
{
    // The dump adds the quotes and escapes, and the replace handler puts a substitute character in
    // place of invalid UTF-8, where the default would throw and lose the whole entry.
    out += Json(text.toStdString()).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// One row of the file, or none when it is skipped; throws for a value of the
// wrong kind, which makes the whole entry unusable.
std::optional<HomeRow> rowFromJson(Json &object)
{
    const Json *id = jsonread::find(object, "id");
    const std::optional<QString> title = jsonread::text(object, "title");
    const std::optional<QString> typeName = jsonread::text(object, "rowType");
    if (!id || id->is_null() || !title || !typeName)
        return std::nullopt;
    const std::optional<HomeRowType> type = homeRowTypeFromName(*typeName);
    if (!type)
        return std::nullopt;
    HomeRow row;
    // An id that is present but has no text form gives an empty row id; only a missing or null id
    // skips the row.
    row.id = jsonread::idText(id).value_or(QString());
    row.title = *title;
    row.rowType = *type;
    if (Json *items = object.contains("items") ? &object["items"] : nullptr; items && items->is_array()) {
        for (Json &entry : *items) {
            if (!entry.is_object())
                continue;
            const std::optional<QString> itemId = jsonread::idText(jsonread::find(entry, "id"));
            const std::optional<QString> serverId = jsonread::idText(jsonread::find(entry, "serverId"));
            auto raw = entry.find("rawData");
            // A damaged item is left out without giving up its row, which may therefore end up
            // with no items.
            if (!itemId || !serverId || raw == entry.end() || !raw->is_object())
                continue;
            // The raw data is moved out of the parsed document, which is why the object comes in
            // non-const and must not be read for its items afterwards.
            row.items.emplace_back(*itemId, *serverId, std::move(*raw));
        }
    }
    const Json *total = jsonread::find(object, "totalCount");
    // Without a numeric total the count is that of the items kept: five entries of which one lacks
    // a server id give 4. A number that does not convert gives 0.
    row.totalCount = total && total->is_number() ? jsonread::toInt(total).value_or(0) : qint64(row.items.size());
    return row;
}

// Writes the text to a private temporary file beside the target and renames
// it over the target, so a reader never sees half a file.
bool writeFileAtomically(const QString &path, const QByteArray &text)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    // The temporary name is fixed, so two writes to one path must not overlap; the store's chain
    // keeps its own writes apart.
    const QString temp = path + QStringLiteral(".tmp");
    QFile file(temp);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Access is narrowed to the owner while the file is still empty, before any content is in it.
    bool ok = file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The data must reach the disk before the rename does; otherwise a crash could leave the new
    // name on an empty or partial file. A short write counts as a failure.
    ok = ok && file.write(text) == text.size() && file.flush() && ::fsync(file.handle()) == 0;
    file.close();
    // The POSIX rename replaces an existing target in one step, whereas QFile::rename refuses when
    // the target exists.
    ok = ok && std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) == 0;
    // The target has not been touched on failure, so the previous file remains and only the
    // temporary one goes.
    if (!ok)
        QFile::remove(temp);
    return ok;
}

// An unreadable or oversized file gives empty text, which decodeHomeRows() takes as no entry. The
// size is checked before reading, so a huge file is never loaded.
QByteArray readSmallFile(const QString &path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > limit)
        return {};
    return file.readAll();
}

} // namespace

// One write's place in the chain. The flag is needed beside the signal because a signal fired
// before anyone waits is not seen by a later waiter.
struct HomeRowCacheStore::Link {
    bool done = false;
    CompletionNotifier finished;
};

namespace {

using Link = HomeRowCacheStore::Link;
using Operation = std::function<QCoro::Task<void>()>;

// Runs the operation once the previous one has finished; failures stay here.
QCoro::Task<void> runChained(std::shared_ptr<Link> previous, std::shared_ptr<Link> self, Operation operation)
{
    if (previous && !previous->done)
        co_await qCoro(&previous->finished, &CompletionNotifier::fired);
    // The earlier link is let go before the operation starts, so it does not stay in memory for
    // the length of this write.
    previous.reset();
    try {
        co_await operation();
    } catch (const std::exception &error) {
        // Swallowing the failure here lets the chain go on; if it escaped, this link would never
        // be marked done and the writes behind it would wait forever.
        qDebug().noquote() << "[HomeRowCacheStore] cache operation failed:" << error.what();
    }
    // The flag is set before the signal, so a write resumed by it, or one queued in response,
    // already finds this link done.
    self->done = true;
    self->finished.fire();
}

// The arguments are taken by value because the coroutine and its worker outlive the call that
// started them.
QCoro::Task<std::optional<std::vector<HomeRow>>> readFile(QString path, QString key, qint64 nowMs)
{
    if (!QFileInfo::exists(path))
        co_return std::nullopt;
    // The future first: GCC 12 destroys temporaries of a co_await expression twice.
    auto decode = [path, key, nowMs] {
        return decodeHomeRows(readSmallFile(path, HomeRowCacheStore::kMaxFileBytes), key, nowMs);
    };
    QFuture<std::optional<std::vector<HomeRow>>> decoded = QtConcurrent::run(decode);
    std::optional<std::vector<HomeRow>> rows = co_await decoded;
    co_return rows;
}

QCoro::Task<void> writeEnvelope(QString path, QString key, qint64 savedAt, std::vector<HomeRow> rows)
{
    // The worker gets its own copies of everything it uses, so it never reaches back into the
    // store from another thread.
    auto encode = [path, key, savedAt, rows = std::move(rows)] {
        return writeFileAtomically(path, encodeHomeRows(key, savedAt, rows));
    };
    QFuture<bool> written = QtConcurrent::run(std::move(encode));
    const bool ok = co_await written;
    if (!ok)
        qDebug().noquote() << "[HomeRowCacheStore] the home rows were not written; the previous file stays";
}

QCoro::Task<void> clearEntry(QString path, QString key, qint64 nowMs)
{
    // The file is removed only when it holds a usable entry for this very key; rows saved under
    // another key survive.
    const std::optional<std::vector<HomeRow>> current = co_await readFile(path, key, nowMs);
    if (!current)
        co_return;
    auto remove = [path] { QFile::remove(path); };
    QFuture<void> removed = QtConcurrent::run(remove);
    co_await removed;
}

} // namespace


bool isCacheableHomeRow(const HomeRow &row)
{
    return !row.isLoading && !row.items.empty() && !isProgressRowType(row.rowType);
}

// Builds the text by hand, so each item's raw data is dumped straight into it without first being
// copied into one large document. With key "k", time 5 and no rows the result is
// {"key":"k","savedAt":5,"rows":[]}.
QByteArray encodeHomeRows(const QString &key, qint64 savedAt, const std::vector<HomeRow> &rows)
{
    std::string out;
    out.reserve(4096);
    out += "{\"key\":";
    appendJsonString(out, key);
    out += ",\"savedAt\":";
    out += std::to_string(savedAt);
    out += ",\"rows\":[";
    bool firstRow = true;
    for (const HomeRow &row : rows) {
        // The exchange yields true only on the first round, so a comma goes before every row but
        // the first; the items below work the same way.
        if (!std::exchange(firstRow, false))
            out += ',';
        out += "{\"id\":";
        appendJsonString(out, row.id);
        out += ",\"title\":";
        appendJsonString(out, row.title);
        out += ",\"rowType\":";
        appendJsonString(out, homeRowTypeName(row.rowType));
        out += ",\"totalCount\":";
        out += std::to_string(row.totalCount);
        out += ",\"items\":[";
        bool firstItem = true;
        for (const AggregatedItem &item : row.items) {
            if (!std::exchange(firstItem, false))
                out += ',';
            out += "{\"id\":";
            appendJsonString(out, item.id());
            out += ",\"serverId\":";
            appendJsonString(out, item.serverId());
            out += ",\"rawData\":";
            out += item.rawData().dump(-1, ' ', false, Json::error_handler_t::replace);
            out += '}';
        }
        out += "]}";
    }
    out += "]}";
    return QByteArray::fromStdString(out);
}

std::optional<std::vector<HomeRow>> decodeHomeRows(const QByteArray &text, const QString &key, qint64 nowMs)
{
    if (text.isEmpty())
        return std::nullopt;
    try {
        Json document;
        if (const auto error = parseAnswerJson(text.constData(), text.constData() + text.size(), document)) {
            qDebug().noquote() << "[HomeRowCacheStore] cache file ignored:" << QString::fromStdString(*error);
            return std::nullopt;
        }
        // The file holds one entry, so rows saved under a different key count as none.
        if (!document.is_object() || jsonread::text(document, "key") != key)
            return std::nullopt;
        // An entry without an integer time skips the age test and can still be used.
        const Json *savedAt = jsonread::find(document, "savedAt");
        if (savedAt && savedAt->is_number_integer()) {
            // Within [0, now] before any arithmetic: a value past 64 bits or far
            // before zero would wrap the age.
            if (savedAt->is_number_unsigned() ? savedAt->get<std::uint64_t>() > std::uint64_t(std::max<qint64>(nowMs, 0))
                                              : savedAt->get<qint64>() < 0 || savedAt->get<qint64>() > nowMs)
                return std::nullopt;
            const qint64 age = nowMs - savedAt->get<qint64>();
            // An age exactly at the limit is still accepted.
            if (age > HomeRowCacheStore::kMaxAgeMs)
                return std::nullopt;
        }
        auto rowsIt = document.find("rows");
        if (rowsIt == document.end() || !rowsIt->is_array())
            return std::nullopt;
        std::vector<HomeRow> rows;
        for (Json &element : *rowsIt) {
            // An element that is no object, or a row that lacks a needed field, is skipped alone,
            // while a value that makes a reader throw ends in the catch below and costs the whole
            // entry.
            if (!element.is_object())
                continue;
            std::optional<HomeRow> row = rowFromJson(element);
            if (row && !isProgressRowType(row->rowType))
                rows.push_back(std::move(*row));
        }
        // A caller that gets a list can rely on it holding at least one row.
        if (rows.empty())
            return std::nullopt;
        return rows;
    } catch (const std::exception &error) {
        qDebug().noquote() << "[HomeRowCacheStore] cache entry unusable:" << error.what();
        return std::nullopt;
    }
}

// ---- Home rows ---------------------------------------------------------------------------------

HomeRowCacheStore::HomeRowCacheStore(QString filePath, std::shared_ptr<Clock> clock)
    : m_filePath(std::move(filePath))
    , m_clock(clock ? std::move(clock) : Clock::system())
{
}

HomeRowCacheStore::~HomeRowCacheStore() = default;

QString HomeRowCacheStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/home_rows_cache.json");
}

// Not a coroutine itself: the choice of rows, the time stamp and the place in the chain are
// settled during the call, so writes take effect in the order they were called.
QCoro::Task<void> HomeRowCacheStore::write(QString key, std::vector<HomeRow> rows)
{
    std::vector<HomeRow> kept;
    for (HomeRow &row : rows) {
        if (isCacheableHomeRow(row))
            kept.push_back(std::move(row));
    }
    // The operations capture the path and the time rather than the store, so a write still waiting
    // does not depend on the store being alive.
    const QString path = m_filePath;
    const qint64 now = m_clock->now().toMSecsSinceEpoch();
    Operation operation;
    // With nothing worth caching, the old entry for this key is removed so that a later read does
    // not bring back outdated rows.
    if (kept.empty()) {
        operation = [path, key, now] { return clearEntry(path, key, now); };
    } else {
        // The envelope is fixed now; only its encoding waits for the chain.
        auto envelope = std::make_shared<std::vector<HomeRow>>(std::move(kept));
        operation = [path, key, now, envelope] { return writeEnvelope(path, key, now, *envelope); };
    }
    // The new link becomes the tail and the old tail becomes the one to wait for: of three writes,
    // the second waits for the first and the third for the second. The very first finds no
    // predecessor and starts at once.
    std::shared_ptr<Link> previous = std::exchange(m_tail, std::make_shared<Link>());
    return runChained(std::move(previous), m_tail, std::move(operation));
}

// Reading does not join the chain, so it may return the entry from before a write that is still
// waiting, but the rename keeps it from seeing a half-written one.
QCoro::Task<std::optional<std::vector<HomeRow>>> HomeRowCacheStore::read(QString key)
{
    return readFile(m_filePath, std::move(key), m_clock->now().toMSecsSinceEpoch());
}

// ---- Spotlight ---------------------------------------------------------------------------------

const QString &SpotlightCacheStore::preferenceKey()
{
    static const QString key = QStringLiteral("tarvotv_spotlight_v1");
    return key;
}

// The fields that survive storing, in stored order; all others are dropped. "Id" and "Name" must
// stay in the list, because read() refuses a selection in which an item lacks either.
const std::vector<std::string> &SpotlightCacheStore::keptKeys()
{
    static const std::vector<std::string> keys{"Id",          "ServerId",        "Name",           "Type",
                                               "Overview",    "ProductionYear",  "OfficialRating", "CommunityRating",
                                               "CriticRating", "Genres",         "RunTimeTicks",   "ProviderIds",
                                               "ImageTags",   "BackdropImageTags"};
    return keys;
}

SpotlightCacheStore::SpotlightCacheStore(PreferenceStore &store, std::shared_ptr<Clock> clock)
    : m_store(store)
    , m_clock(clock ? std::move(clock) : Clock::system())
{
}

QCoro::Task<void> SpotlightCacheStore::write(QString key, std::vector<Json> items)
{
    // An empty selection leaves the stored one as it is, unlike the home rows, where an empty
    // write clears the entry.
    if (items.empty())
        co_return;
    QString text;
    try {
        nlohmann::ordered_json entry;
        entry["key"] = key.toStdString();
        entry["at"] = m_clock->now().toMSecsSinceEpoch();
        nlohmann::ordered_json stored = nlohmann::ordered_json::array();
        // Only the first kMaxItems are stored, which keeps the entry within the count that read()
        // accepts.
        for (std::size_t i = 0; i < items.size() && i < std::size_t(kMaxItems); ++i) {
            nlohmann::ordered_json reduced = nlohmann::ordered_json::object();
            for (const std::string &name : keptKeys()) {
                const auto it = items[i].find(name);
                // A field the item lacks is left out rather than stored as null.
                if (it != items[i].end())
                    reduced[name] = nlohmann::ordered_json(*it);
            }
            stored.push_back(std::move(reduced));
        }
        entry["items"] = std::move(stored);
        text = QString::fromStdString(entry.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    } catch (const std::exception &error) {
        qDebug().noquote() << "[SpotlightCacheStore] selection not stored:" << error.what();
        co_return;
    }
    // The size counts UTF-16 units, not bytes, and read() applies the same limit to the same kind
    // of text. The previous selection stays when the new one is too large.
    if (text.size() > kMaxCharacters) {
        qDebug().noquote() << "[SpotlightCacheStore] selection too large to keep:" << text.size() << "characters";
        co_return;
    }
    try {
        co_await m_store.setString(preferenceKey(), text);
    } catch (const std::exception &error) {
        qDebug().noquote() << "[SpotlightCacheStore] selection not stored:" << error.what();
    }
}

QCoro::Task<std::optional<std::vector<Json>>> SpotlightCacheStore::read(QString key)
{
    // Stays empty until every check has passed, so each early return reports no selection.
    std::optional<std::vector<Json>> result;
    try {
        const std::optional<QString> text = m_store.getString(preferenceKey());
        if (!text || text->size() > kMaxCharacters)
            co_return result;
        const QByteArray utf8 = text->toUtf8();
        Json entry;
        if (parseAnswerJson(utf8.constData(), utf8.constData() + utf8.size(), entry) || !entry.is_object())
            co_return result;
        const Json *at = jsonread::find(entry, "at");
        if (jsonread::text(entry, "key") != key || !at || !at->is_number_integer())
            co_return result;
        const qint64 age = m_clock->now().toMSecsSinceEpoch() - at->get<qint64>();
        if (age < 0 || age > kMaxAgeMs)
            co_return result;
        const Json *items = jsonread::find(entry, "items");
        if (!items || !items->is_array() || items->empty() || items->size() > std::size_t(kMaxItems))
            co_return result;
        std::vector<Json> out;
        for (const Json &item : *items) {
            // One unusable item discards the whole selection, where the home rows would skip just
            // that item.
            if (!item.is_object() || !jsonread::isString(jsonread::find(item, "Id"))
                || !jsonread::isString(jsonread::find(item, "Name")))
                co_return result;
            out.push_back(item);
        }
        result = std::move(out);
    } catch (const std::exception &error) {
        qDebug().noquote() << "[SpotlightCacheStore] cached selection ignored:" << error.what();
        result.reset();
    }
    co_return result;
}

} // namespace tarvo
