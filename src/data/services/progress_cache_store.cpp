/*
 * Keeps one progress snapshot, cut down to chosen fields, as JSON text in the preference store,
 * and removes it on request. The public write and invalidate draw a ticket, wait for their turn,
 * run writeNow or invalidateNow, and pass the turn on. They share one chain, so a removal asked
 * for after a write cannot be overtaken by it. Failures derived from std::exception are logged and
 * go no further.
 */
#include "data/services/progress_cache_store.h"
#include <async_support/clock.h>
#include <signal_wait/await_signal_once.h>

#include <typed_preference_store/preference_store.h>

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QObject>
#include <qcorosignal.h>

#include <algorithm>
#include <array>
#include <memory>
#include "server_core/errors.h"
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcProgressCache, "tarvotv.data.progress")

namespace tarvo {

// The store's one chain of steps: each step starts when the one before it has
// ended, whatever its outcome. A step takes a ticket, waits for its turn and
// hands the turn on when done.
class ProgressWriteOrder : public QObject {
    Q_OBJECT
public:
    // Returns the number before counting up: the first ticket is 0, which equals the initial
    // m_serving, so the first step does not wait.
    quint64 takeTicket() { return m_issued++; }

    QCoro::Task<void> waitForTurn(quint64 ticket)
    {
        // Tested in a loop because advanced() wakes all waiters: with tickets 1 and 2 waiting and
        // m_serving at 1, ticket 2 goes back to waiting. Testing before the first wait covers a
        // turn that has already come.
        while (m_serving != ticket)
            co_await awaitSignalOnce(this, &ProgressWriteOrder::advanced);
    }

    // Each ticket taken must be followed by exactly one call, or the steps behind it wait for
    // ever.
    void passTurn()
    {
        // Counted up before the signal, since a woken waiter compares its ticket with the new
        // value.
        ++m_serving;
        emit advanced();
    }

signals:
    void advanced();

private:
    quint64 m_issued = 0;
    quint64 m_serving = 0;
};

namespace {

// Only these fields are cached, which keeps the text small. "UserData" is absent because
// reducedItem builds it from the list below.
constexpr std::array kItemKeys{
    "Name", "Type", "SeriesId", "SeriesName", "SeasonId", "ParentId", "IndexNumber", "ParentIndexNumber",
    "ProductionYear", "RunTimeTicks", "Overview", "OfficialRating", "CommunityRating", "CriticRating", "Genres",
    "ImageTags", "BackdropImageTags", "PrimaryImageAspectRatio", "PrimaryImageTag", "PrimaryImageItemId",
    "SeriesPrimaryImageTag", "SeriesThumbImageTag", "ParentPrimaryImageTag", "ParentPrimaryImageItemId",
    "ParentThumbItemId", "ParentThumbImageTag", "ParentBackdropItemId", "ParentBackdropImageTags", "ParentLogoItemId",
    "ParentLogoImageTag", "TarvoProgressFeed"};
constexpr std::array kUserDataKeys{"Played",    "PlayedPercentage", "PlaybackPositionTicks", "LastPlayedDate",
                                   "PlayCount", "IsFavorite",       "UnplayedItemCount"};

nlohmann::json reducedItem(const AggregatedItem &item)
{
    nlohmann::json data = nlohmann::json::object();
    const nlohmann::json &raw = item.rawData();
    if (raw.is_object()) {
        for (const char *key : kItemKeys) {
            // A key the item lacks stays absent; one that is present with null is copied as null.
            if (auto it = raw.find(key); it != raw.end())
                data[key] = *it;
        }
    }
    nlohmann::json userData = nlohmann::json::object();
    if (raw.is_object()) {
        if (auto it = raw.find("UserData"); it != raw.end() && it->is_object()) {
            for (const char *key : kUserDataKeys) {
                if (auto value = it->find(key); value != it->end())
                    userData[key] = *value;
            }
        }
    }
    // Set even when nothing was found, so each cached item has a "UserData" object, possibly
    // empty.
    data["UserData"] = std::move(userData);
    return {{"id", item.id().toStdString()}, {"server", item.serverId().toStdString()}, {"data", std::move(data)}};
}

} // namespace

// A null clock is replaced by the system clock, so writeNow can use m_clock without a test.
ProgressCacheStore::ProgressCacheStore(PreferenceStore &store, std::shared_ptr<Clock> clock)
    : m_store(store)
    , m_clock(clock ? std::move(clock) : Clock::system())
    , m_order(std::make_unique<ProgressWriteOrder>())
{
}

// Defaulted here because the unique_ptr needs the complete ProgressWriteOrder to delete it, and
// that class is defined only in this file.
ProgressCacheStore::~ProgressCacheStore() = default;

QString ProgressCacheStore::encode(const QString &key, const ProgressSnapshot &snapshot, qint64 atMs)
{
    nlohmann::json items = nlohmann::json::array();
    const std::size_t kept = std::min<std::size_t>(snapshot.items.size(), kMaxItems);
    for (std::size_t i = 0; i < kept; ++i)
        items.push_back(reducedItem(snapshot.items[i]));
    // "hasMore" also becomes true when items were cut off: one item above kMaxItems is enough,
    // even if the snapshot itself says there are no more.
    const nlohmann::json document{{"key", key.toStdString()},
                                  {"at", atMs},
                                  {"hasMore", snapshot.hasMore || snapshot.items.size() > std::size_t(kMaxItems)},
                                  {"items", std::move(items)}};
    return QString::fromStdString(document.dump());
}

QCoro::Task<void> ProgressCacheStore::write(QString key, ProgressSnapshot snapshot)
{
    ProgressWriteOrder &chain = *m_order;
    const quint64 ticket = chain.takeTicket();
    co_await chain.waitForTurn(ticket);
    try {
        co_await writeNow(key, snapshot);
    } catch (const std::exception &) {
        // Does not stop the steps after it.
        qCWarning(lcProgressCache).noquote() << "progress not cached:" << failureReason();
    }
    // Stands after the try block so that the turn is passed on after a logged failure as well as
    // after success.
    chain.passTurn();
}

QCoro::Task<void> ProgressCacheStore::invalidate(QString key)
{
    ProgressWriteOrder &chain = *m_order;
    const quint64 ticket = chain.takeTicket();
    // Waiting matters here: removing while an earlier write is still under way could let that
    // write put the entry back.
    co_await chain.waitForTurn(ticket);
    try {
        co_await invalidateNow(key);
    } catch (const std::exception &) {
        // Left as it is.
        qCWarning(lcProgressCache).noquote() << "cached progress not invalidated:" << failureReason();
    }
    chain.passTurn();
}

QCoro::Task<void> ProgressCacheStore::writeNow(QString key, ProgressSnapshot snapshot)
{
    // The time is read when the step's turn has come, not when write was called.
    const QString text = encode(key, snapshot, m_clock->now().toMSecsSinceEpoch());
    // A text that is too long is not stored, and whatever was stored before remains.
    if (text.size() > kMaxLength)
        co_return;
    co_await m_store.setString(storageKey(), text);
}

QCoro::Task<void> ProgressCacheStore::invalidateNow(QString key)
{
    const std::optional<QString> stored = m_store.getString(storageKey());
    if (!stored)
        co_return;
    // Text that does not parse gives a discarded value, which is no object, so it is left in place
    // without an exception.
    const nlohmann::json document = nlohmann::json::parse(stored->toStdString(), nullptr, false);
    if (!document.is_object())
        co_return;
    const auto storedKey = document.find("key");
    // The entry goes only if it was written for this key: with a snapshot of "b" stored,
    // invalidating "a" changes nothing.
    if (storedKey == document.end() || !storedKey->is_string() || storedKey->get<std::string>() != key.toStdString())
        co_return;
    co_await m_store.remove(storageKey());
}

} // namespace tarvo

#include "progress_cache_store.moc"
