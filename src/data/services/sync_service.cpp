/*
 * Replays to the media server what was recorded while it could not be reached, and brings the
 * local rows in line with its answers. Ratings are kept as JSON texts in a preference list, while
 * playback rows and kept reports come from a repository, of which the in-memory version is here
 * too. Entries are replayed one after another, and one whose request fails is logged and stays
 * queued while the loop goes on. Before positions or reports are sent, the server's user data is
 * fetched in one request, so that a newer play or a further position there wins. The sync state
 * follows the progress replay alone, and a timer takes it from done back to idle.
 */
#include "data/services/sync_service.h"

#include "data/services/live_playback_reports.h"

#include <async_support/clock.h>
#include "util/net/server_url.h"

#include "server_core/api/items_api.h"
#include "server_core/api/playback_api.h"
#include "server_core/api/system_api.h"
#include "server_core/api/user_library_api.h"
#include "server_core/api/users_api.h"
#include "server_core/media_server_client.h"

#include <typed_preference_store/preference_store.h>

#include <QDebug>
#include <QHash>
#include <QLoggingCategory>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcSyncService, "tarvotv.sync")

namespace tarvo {

using json = nlohmann::json;

// Writes the optional fields when they are set, so a missing key reads back as unset. A dislike
// gives "likes":false, which is not the same as no "likes" key at all.
QString PendingRating::toJsonText() const
{
    nlohmann::ordered_json o{{"serverId", serverId.toStdString()}, {"itemId", itemId.toStdString()}};
    if (likes)
        o["likes"] = *likes;
    if (rating)
        o["rating"] = *rating;
    if (clear)
        o["clear"] = true;
    return QString::fromStdString(o.dump());
}

// Gives nullopt for text that is not a JSON object, that lacks either id, or that holds an
// optional field of the wrong type: one bad field rejects the whole entry rather than replaying
// half of it.
std::optional<PendingRating> PendingRating::fromJsonText(const QString &text)
{
    // With exceptions turned off, bad text yields a discarded value instead of a throw, so a
    // damaged entry cannot break the reading of the list.
    const json o = json::parse(text.toStdString(), nullptr, false);
    if (o.is_discarded() || !o.is_object())
        return std::nullopt;
    auto serverId = o.find("serverId");
    auto itemId = o.find("itemId");
    if (serverId == o.end() || !serverId->is_string() || itemId == o.end() || !itemId->is_string())
        return std::nullopt;
    PendingRating r;
    r.serverId = QString::fromStdString(serverId->get<std::string>());
    r.itemId = QString::fromStdString(itemId->get<std::string>());
    // A JSON null counts as a missing key, here and for the two fields below.
    if (auto likes = o.find("likes"); likes != o.end() && !likes->is_null()) {
        if (!likes->is_boolean())
            return std::nullopt;
        r.likes = likes->get<bool>();
    }
    if (auto rating = o.find("rating"); rating != o.end() && !rating->is_null()) {
        if (!rating->is_number())
            return std::nullopt;
        r.rating = rating->get<double>();
    }
    if (auto clear = o.find("clear"); clear != o.end() && !clear->is_null()) {
        if (!clear->is_boolean())
            return std::nullopt;
        r.clear = clear->get<bool>();
    }
    return r;
}

PendingRatingStore::PendingRatingStore(PreferenceStore &store) : m_store(store) {}

// Skips entries that cannot be read. put() and remove() build their new list from this result, so
// such an entry leaves the store at their next write.
QList<PendingRating> PendingRatingStore::all() const
{
    QList<PendingRating> out;
    for (const QString &text : store().getStringList(QString::fromLatin1(kKey)).value_or(QStringList()))
        if (auto rating = PendingRating::fromJsonText(text))
            out.append(*rating);
    return out;
}

// Replaces the entry of the same server and item as a whole and moves it to the end: with A, B
// queued, a new A gives B, A. Fields of the old entry are not merged into the new one. Nothing is
// awaited between reading the list and starting the write, so no other change can slip in between.
QCoro::Task<void> PendingRatingStore::put(PendingRating rating)
{
    QStringList texts;
    for (const PendingRating &r : all())
        if (!(r.serverId == rating.serverId && r.itemId == rating.itemId))
            texts.append(r.toJsonText());
    texts.append(rating.toJsonText());
    co_await store().setStringList(QString::fromLatin1(kKey), texts);
}

// Matches by server and item, whatever the rating holds; a pair that is not queued leaves the
// readable entries as they were.
QCoro::Task<void> PendingRatingStore::remove(QString serverId, QString itemId)
{
    QStringList texts;
    for (const PendingRating &r : all())
        if (!(r.serverId == serverId && r.itemId == itemId))
            texts.append(r.toJsonText());
    co_await store().setStringList(QString::fromLatin1(kKey), texts);
}

// ---- in-memory offline stand-in ----------------------------------------------

QCoro::Task<QList<OfflineSyncRow>> MemoryOfflineSyncRepository::getUnsyncedProgress()
{
    QList<OfflineSyncRow> out;
    for (const OfflineSyncRow &row : rows)
        if (!row.progressSynced)
            out.append(row);
    co_return out;
}

QCoro::Task<QList<OfflineSyncRow>> MemoryOfflineSyncRepository::getItems(bool onlyCompleted)
{
    QList<OfflineSyncRow> out;
    for (const OfflineSyncRow &row : rows)
        if (!onlyCompleted || row.completed)
            out.append(row);
    co_return out;
}

QCoro::Task<std::optional<OfflineSyncRow>> MemoryOfflineSyncRepository::getItem(QString itemId)
{
    for (const OfflineSyncRow &row : rows)
        if (row.itemId == itemId)
            co_return row;
    co_return std::nullopt;
}

// Position, metadata and synced flag change together, so a row that took over the server's
// position is not picked up by the next replay. An unknown id changes nothing.
QCoro::Task<void> MemoryOfflineSyncRepository::setSyncedPlaybackPosition(QString itemId, qint64 ticks,
                                                                         QString metadataJson)
{
    for (OfflineSyncRow &row : rows)
        if (row.itemId == itemId) {
            row.playbackPositionTicks = ticks;
            row.metadataJson = metadataJson;
            row.progressSynced = true;
        }
    co_return;
}

QCoro::Task<void> MemoryOfflineSyncRepository::markProgressSynced(QString itemId)
{
    for (OfflineSyncRow &row : rows)
        if (row.itemId == itemId)
            row.progressSynced = true;
    co_return;
}

// Overwrites the whole row, flags and server id included, so the caller has to pass a complete row
// and not just the new metadata.
QCoro::Task<void> MemoryOfflineSyncRepository::refreshMetadata(OfflineSyncRow updated)
{
    for (OfflineSyncRow &row : rows)
        if (row.itemId == updated.itemId)
            row = updated;
    co_return;
}

QCoro::Task<QList<OfflinePendingReport>> MemoryOfflineSyncRepository::getPendingReports(QString serverId,
                                                                                      QString userId)
{
    QList<OfflinePendingReport> out;
    for (const OfflinePendingReport &report : reports)
        if (report.serverId == serverId && report.userId == userId)
            out.append(report);
    co_return out;
}

// Item, server and user must match together; reports of the same item by another user stay.
QCoro::Task<void> MemoryOfflineSyncRepository::removePendingReport(QString itemId, QString serverId, QString userId)
{
    reports.removeIf([&](const OfflinePendingReport &report) {
        return report.itemId == itemId && report.serverId == serverId && report.userId == userId;
    });
    co_return;
}

// ---- replay ------------------------------------------------------------------

namespace {

// Swaps the "UserData" of the stored metadata for the server's and keeps the other keys. Metadata
// that is not a JSON object is returned unchanged, so no fragment holding nothing but user data is
// stored in its place.
QString mergeUserData(const QString &metadata, const json &userData)
{
    json decoded = json::parse(metadata.toStdString(), nullptr, false);
    if (decoded.is_discarded() || !decoded.is_object())
        return metadata;
    decoded["UserData"] = userData;
    return QString::fromStdString(decoded.dump());
}

// A missing or non-numeric position counts as 0. The value is read through double, which takes
// both integer and fractional JSON numbers and is exact for whole numbers up to 2^53.
qint64 ticksOf(const json &userData)
{
    auto it = userData.find("PlaybackPositionTicks");
    return it != userData.end() && it->is_number() ? qint64(it->get<double>()) : 0;
}

bool playedOf(const json &userData)
{
    auto it = userData.find("Played");
    return it != userData.end() && it->is_boolean() && it->get<bool>();
}

// When the server last saw the item played, to the second; invalid when it
// does not say.
QDateTime lastPlayedOf(const json &userData)
{
    auto it = userData.find("LastPlayedDate");
    if (it == userData.end() || !it->is_string())
        return {};
    const QDateTime played = QDateTime::fromString(QString::fromStdString(it->get<std::string>()), Qt::ISODateWithMs);
    // Dropping the fraction lets a report from the same second pass: a last play at 12:00:05.700
    // becomes 12:00:05, so a report recorded at 12:00:05.300 is not taken for an older one.
    return played.isValid() ? QDateTime::fromSecsSinceEpoch(played.toSecsSinceEpoch()) : QDateTime();
}

// The server's user data of the items, in one request: id to "UserData";
// empty when the request fails.
QCoro::Task<QHash<QString, json>> fetchServerUserData(std::shared_ptr<MediaServerClient> client, QStringList ids)
{
    QHash<QString, json> serverData;
    try {
        ItemsQuery query;
        query.ids = ids;
        query.fields = QStringLiteral("UserData");
        const json answer = co_await client->itemsApi().getItems(std::move(query));
        if (auto items = answer.find("Items"); items != answer.end() && items->is_array())
            for (const json &item : *items) {
                auto id = item.find("Id");
                auto userData = item.find("UserData");
                // An item without a usable id or user data is left out of the map; the callers
                // then treat it as one the server said nothing about.
                if (id != item.end() && id->is_string() && userData != item.end() && userData->is_object())
                    serverData.insert(QString::fromStdString(id->get<std::string>()), *userData);
            }
    } catch (const std::exception &error) {
        qCDebug(lcSyncService) << "[SyncService] server user data unavailable:" << error.what();
        // An empty map makes the callers go on without a comparison and send what they hold,
        // rather than give up the replay.
        serverData.clear();
    }
    co_return serverData;
}

// The server's own id (its system information's "Id"), which a download's
// row names; empty when the server does not say.
QCoro::Task<QString> fetchServerOwnId(std::shared_ptr<MediaServerClient> client)
{
    try {
        const json info = co_await client->systemApi().getSystemInfo();
        if (auto id = info.find("Id"); id != info.end() && id->is_string())
            co_return QString::fromStdString(id->get<std::string>());
    } catch (const std::exception &error) {
        // A failure here does not end the sync: isFromServer() skips an empty own id and still
        // compares the record id and the address.
        qCDebug(lcSyncService) << "[SyncService] the server's own id is unavailable:" << error.what();
    }
    co_return QString();
}

} // namespace

// Without a clock the system one is used. The single reset timer is created here and reused by
// startDoneReset(), so the repository check comes before it.
SyncService::SyncService(std::shared_ptr<OfflineSyncRepository> offline, std::shared_ptr<PendingRatingStore> ratings,
                         std::shared_ptr<Clock> timers, std::shared_ptr<const LivePlaybackReports> live,
                         QObject *parent)
    : QObject(parent), m_offline(std::move(offline)), m_ratings(std::move(ratings)),
      m_timers(timers ? std::move(timers) : Clock::system()), m_live(std::move(live))
{
    if (!m_offline)
        throw std::invalid_argument("the offline sync needs the offline database's repository");
    m_doneReset = m_timers->createTimer(TimerAccuracy::precise);
}

// Defined here because the header just forward-declares Timer, and destroying the unique_ptr that
// holds it needs the complete type.
SyncService::~SyncService() = default;

// Stops the pending return to idle; a replay already running is not cancelled by this.
void SyncService::dispose() { m_doneReset->stop(); }

bool SyncService::isFromServer(const OfflineSyncRow &row, const MediaServerClient &client, const QString &serverId,
                               const QString &serverOwnId)
{
    // The check for an empty own id matters: without it, a row with an empty server id would match
    // whenever the server did not give its id.
    if (row.serverId == serverId || (!serverOwnId.isEmpty() && row.serverId == serverOwnId))
        return true;
    // An id without a scheme cannot be an address, so it is not put through the URL normalizing.
    if (!row.serverId.contains(QLatin1String("://")))
        return false;
    // Both addresses go through the same normalizing before they are compared. An empty result is
    // refused, since two addresses that both normalize to nothing would otherwise count as equal.
    const QString normalized = normalizeServerBaseUrl(row.serverId);
    return !normalized.isEmpty() && normalized == normalizeServerBaseUrl(client.baseUrl());
}

// Stores the state before emitting, so a slot that reads state() sees the new value. Setting the
// current state again emits nothing.
void SyncService::setState(SyncState state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void SyncService::startDoneReset()
{
    // Stopping first makes the delay count from the latest run that ended in done.
    m_doneReset->stop();
    m_doneReset->start(kDoneReset, false, [this] {
        // The state may have moved on while the timer ran: with done at 0 s and a new run begun at
        // 4 s, the timer fires at 5 s during syncing and must leave that state alone.
        if (m_state == SyncState::done)
            setState(SyncState::idle);
    });
}

QCoro::Task<void> SyncService::syncPendingRatings(std::shared_ptr<MediaServerClient> client, QString serverId)
{
    // The loop works on a copy, because pushRating() removes entries from the store as it goes. A
    // rating queued for another item meanwhile waits for the next call.
    const QList<PendingRating> queue = m_ratings->all();
    for (qsizetype i = 0; i < queue.size(); ++i) {
        if (queue.at(i).serverId == serverId)
            co_await pushRating(client, queue.at(i));
    }
}

// Sends one request per entry and removes the entry after the server has accepted it. On an
// exception the entry stays queued and the result is false.
QCoro::Task<bool> SyncService::pushRating(std::shared_ptr<MediaServerClient> client, PendingRating rating)
{
    try {
        // The order decides when several fields are set: clear comes before a number, and a number
        // before likes. An entry with rating 8 and likes true sends the 8 alone. One with none of
        // them sends nothing and is just removed.
        if (rating.clear)
            co_await client->userLibraryApi().deleteUserRating(rating.itemId);
        else if (rating.rating)
            co_await client->userLibraryApi().updateNumericUserRating(rating.itemId, *rating.rating);
        else if (rating.likes)
            co_await client->userLibraryApi().updateUserRating(rating.itemId, *rating.likes);
        co_await m_ratings->remove(rating.serverId, rating.itemId);
        co_return true;
    } catch (const std::exception &error) {
        qDebug().noquote() << "[Sync] Failed to push rating for " + rating.itemId + ": " + QString::fromUtf8(error.what());
    }
    co_return false;
}

QCoro::Task<void> SyncService::syncPendingReports(std::shared_ptr<MediaServerClient> client, QString serverId)
{
    // Kept reports belong to a user, so without a signed-in user id there is nothing to look up.
    const QString userId = client->userId().value_or(QString());
    if (userId.isEmpty())
        co_return;
    // Other users' reports wait for their own sign-in.
    const std::shared_ptr<const LivePlaybackReports> live = m_live;
    QList<OfflinePendingReport> reports = co_await m_offline->getPendingReports(serverId, userId);
    // A play of this run keeps its row current and its reports in the
    // outbox, in order: a replay here would stop it while it plays.
    if (live)
        reports.removeIf([&live](const OfflinePendingReport &report) {
            return live->owns(report.itemId, report.serverId, report.userId);
        });
    if (reports.isEmpty())
        co_return;
    QStringList ids;
    for (const OfflinePendingReport &report : reports)
        ids.append(report.itemId);
    const QHash<QString, json> serverData = co_await fetchServerUserData(client, ids);
    for (qsizetype i = 0; i < reports.size(); ++i) {
        auto found = serverData.constFind(reports.at(i).itemId);
        // No value means the server gave no user data for the item; sendOneReport() then sends the
        // report without comparing dates.
        const std::optional<json> serverUserData =
            found == serverData.cend() ? std::nullopt : std::optional<json>(*found);
        co_await sendOneReport(client, reports.at(i), serverUserData);
    }
}

QCoro::Task<void> SyncService::sendOneReport(std::shared_ptr<MediaServerClient> client, OfflinePendingReport report,
                                             std::optional<json> serverUserData)
{
    try {
        const QDateTime lastPlayed = serverUserData ? lastPlayedOf(*serverUserData) : QDateTime();
        // Strictly older: a report recorded in the very second of the server's last play is still
        // sent.
        if (lastPlayed.isValid() && report.recordedAt < lastPlayed) {
            // The item was played since, elsewhere: that position is newer.
            qCDebug(lcSyncService).noquote() << "[Sync] Dropped an older playback report for " + report.itemId;
        } else {
            nlohmann::ordered_json stop{
                {"ItemId", report.itemId.toStdString()},
                {"MediaSourceId", (report.mediaSourceId.isEmpty() ? report.itemId : report.mediaSourceId).toStdString()},
                {"PositionTicks", report.positionTicks}};
            co_await client->playbackApi().reportPlaybackStopped(std::move(stop));
        }
        // Reached both when the report was dropped as older and when the server took it. A failed
        // request jumps to the handler instead, so the report is kept for the next replay.
        co_await m_offline->removePendingReport(report.itemId, report.serverId, report.userId);
    } catch (const std::exception &error) {
        qDebug().noquote() << "[Sync] Failed to send playback report for " + report.itemId + ": "
                                  + QString::fromUtf8(error.what());
    }
}

QCoro::Task<void> SyncService::syncPlaybackProgress(std::shared_ptr<MediaServerClient> client, QString serverId)
{
    // A second call during a run returns at once. This works because the state is set to syncing
    // before the first co_await, leaving no gap in which both calls could pass.
    if (m_state == SyncState::syncing)
        co_return;
    setState(SyncState::syncing);
    QList<OfflineSyncRow> unsynced;
    try {
        unsynced = co_await m_offline->getUnsyncedProgress();
    } catch (...) {
        // Never left syncing: a later replay would return at once.
        setState(SyncState::error);
        throw;
    }
    QString ownId;
    // The extra request is made when there are rows to compare, and skipped otherwise.
    if (!unsynced.isEmpty())
        ownId = co_await fetchServerOwnId(client);
    QList<OfflineSyncRow> mine;
    for (const OfflineSyncRow &row : unsynced)
        if (isFromServer(row, *client, serverId, ownId))
            mine.append(row);
    // Rows of other servers stay unsynced for a replay against their own. The state leaves syncing
    // through finishProgress(), which runProgress() calls on its empty path as well.
    co_await runProgress(client, mine);
}

QCoro::Task<void> SyncService::runProgress(std::shared_ptr<MediaServerClient> client, QList<OfflineSyncRow> rows)
{
    m_synced = 0;
    m_failed = 0;
    // Nothing to send still counts as a finished run: finishProgress(0, 0) gives done, not error.
    if (rows.isEmpty()) {
        finishProgress(0, 0);
        co_return;
    }
    QStringList ids;
    for (const OfflineSyncRow &row : rows)
        ids.append(row.itemId);
    const QHash<QString, json> serverData = co_await fetchServerUserData(client, ids);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        auto found = serverData.constFind(rows.at(i).itemId);
        // A named local: g++ 12 destroys a temporary made by a conditional
        // inside a co_await expression twice.
        const std::optional<json> serverUserData =
            found == serverData.cend() ? std::nullopt : std::optional<json>(*found);
        const bool ok = co_await syncOneProgress(client, rows.at(i), serverUserData);
        ok ? ++m_synced : ++m_failed;
    }
    finishProgress(m_synced, m_failed);
}

// Settles one row by whichever side is further. With the row at 700 and the server at 500, 700 is
// sent; with the row at 300 and the server at 500, the row takes 500 and nothing is sent. True
// means the row is now marked as synced, whichever way it went.
QCoro::Task<bool> SyncService::syncOneProgress(std::shared_ptr<MediaServerClient> client, OfflineSyncRow row,
                                               std::optional<json> serverUserData)
{
    try {
        if (serverUserData) {
            // Played on the server wins over a local position: the row goes to 0 and no stop
            // report is sent, which could otherwise put a resume point on a finished item.
            if (playedOf(*serverUserData)) {
                co_await m_offline->setSyncedPlaybackPosition(row.itemId, 0,
                                                              mergeUserData(row.metadataJson, *serverUserData));
                co_return true;
            }
            const qint64 serverTicks = ticksOf(*serverUserData);
            // A local 0 stands for an item played to its end, as the markPlayed() call below
            // shows. Without the test for 0 it would look like a position behind the server's and
            // be overwritten.
            if (row.playbackPositionTicks != 0 && row.playbackPositionTicks < serverTicks) {
                co_await m_offline->setSyncedPlaybackPosition(row.itemId, serverTicks,
                                                              mergeUserData(row.metadataJson, *serverUserData));
                co_return true;
            }
        }
        if (row.playbackPositionTicks != 0) {
            nlohmann::ordered_json report{{"ItemId", row.itemId.toStdString()},
                                          {"MediaSourceId", row.itemId.toStdString()},
                                          {"PositionTicks", row.playbackPositionTicks}};
            co_await client->playbackApi().reportPlaybackStopped(std::move(report));
        } else {
            co_await client->userLibraryApi().markPlayed(row.itemId);
        }
        // Marked after the server's answer: if the request throws, the row remains unsynced and
        // the next replay tries it again.
        co_await m_offline->markProgressSynced(row.itemId);
        co_return true;
    } catch (const std::exception &error) {
        qDebug().noquote() << "[Sync] Failed to sync progress for " + row.itemId + ": " + QString::fromUtf8(error.what());
    }
    co_return false;
}

void SyncService::finishProgress(int synced, int failed)
{
    // Error needs a run in which nothing went through: 0 synced and 3 failed is an error, 1 synced
    // and 2 failed is done. An error starts no reset timer, so it stays until a later run changes
    // the state.
    if (failed > 0 && synced == 0) {
        setState(SyncState::error);
        return;
    }
    setState(SyncState::done);
    startDoneReset();
}

// Refreshes the completed downloads of this server. The ids are gathered first and each row is
// read again in refreshOne(), so the rows listed here may grow old while the requests run.
QCoro::Task<void> SyncService::refreshMetadata(std::shared_ptr<MediaServerClient> client, QString serverId)
{
    const QList<OfflineSyncRow> rows = co_await m_offline->getItems(true);
    QString ownId;
    if (!rows.isEmpty())
        ownId = co_await fetchServerOwnId(client);
    QStringList ids;
    for (const OfflineSyncRow &row : rows)
        if (isFromServer(row, *client, serverId, ownId))
            ids.append(row.itemId);
    for (qsizetype i = 0; i < ids.size(); ++i)
        co_await refreshOne(client, ids.at(i));
}

QCoro::Task<void> SyncService::refreshOne(std::shared_ptr<MediaServerClient> client, QString itemId)
{
    try {
        const json item = co_await client->itemsApi().getItem(itemId);
        // Stays unset when the server sends no user data, which keeps that case apart from a real
        // position of 0.
        std::optional<qint64> serverPosition;
        if (auto userData = item.find("UserData"); userData != item.end() && userData->is_object())
            serverPosition = playedOf(*userData) ? 0 : ticksOf(*userData);
        // Read after the server has answered, so that progress saved during the request is not
        // overwritten by an older copy. A row removed meanwhile is not written back.
        std::optional<OfflineSyncRow> row = co_await m_offline->getItem(itemId);
        if (!row)
            co_return;
        row->metadataJson = QString::fromStdString(item.dump());
        // A row with unsynced progress keeps its position, since that has yet to reach the server:
        // unsynced at 700 with the server at 500 stays at 700, while a synced row takes 500.
        if (row->progressSynced && serverPosition)
            row->playbackPositionTicks = *serverPosition;
        co_await m_offline->refreshMetadata(*row);
    } catch (const std::exception &error) {
        qDebug().noquote() << "[Sync] Failed to refresh metadata for " + itemId + ": " + QString::fromUtf8(error.what());
    }
}

} // namespace tarvo
