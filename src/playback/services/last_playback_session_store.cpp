/*
 * Turns an audio session into one JSON text in the preference store and back, and follows a
 * playback manager's signals so that the text matches what plays. Loading gives no session at all,
 * rather than a partial one, when the text is too long, malformed or has an index outside its ids.
 * The recorder builds a new session from the queue at each save and writes it detached, so
 * playback does not wait for the write. Each call to the recorder adds its own connections to the
 * manager.
 */
#include "playback/services/last_playback_session_store.h"

#include "async_support/detached_task.h"
#include "auth/services/media_server_client_factory.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"

#include <server_core/json_readers.h>
#include <server_core/media_server_client.h>
#include <typed_preference_store/preference_store.h>

#include <QLoggingCategory>

#include <algorithm>
#include <cstdlib>

namespace tarvo {

Q_LOGGING_CATEGORY(lcLastSession, "tarvotv.playback")

namespace {

// A session is a few kilobytes; anything far larger is not one of ours.
constexpr qsizetype kMaxStoredSessionChars = 256 * 1024;
constexpr qint64 kSaveEveryMs = 15000;

QString sessionKey() { return QString::fromLatin1(LastPlaybackSessionStore::kKey); }

} // namespace

LastPlaybackSessionStore::LastPlaybackSessionStore(std::shared_ptr<PreferenceStore> store) : m_store(std::move(store)) {}

std::optional<LastPlaybackSession> LastPlaybackSessionStore::load() const
{
    // Preferences that are not initialised yet read as "no session", so an early call gets an
    // empty answer.
    if (!m_store || !m_store->isInitialized())
        return std::nullopt;
    const PreferenceValue *stored = m_store->peek(sessionKey());
    const QString *text = stored ? std::get_if<QString>(stored) : nullptr;
    if (!text || text->size() > kMaxStoredSessionChars)
        return std::nullopt;
    // Flat by design: deeper values are dropped while parsing.
    const nlohmann::json doc = nlohmann::json::parse(
        text->toStdString(), [](int depth, nlohmann::json::parse_event_t, nlohmann::json &) { return depth <= 2; },
        false);
    // The last parse argument turns exceptions off: malformed text arrives here as a discarded
    // value, which is not an object either.
    if (!doc.is_object())
        return std::nullopt;
    LastPlaybackSession s;
    s.serverId = jsonread::str(doc, "serverId");
    s.userId = jsonread::str(doc, "userId");
    s.itemIds = jsonread::stringsOnly(doc, "itemIds");
    // A missing index becomes -1 and fails the range check below, while a missing position just
    // means the start of the item.
    s.index = int(jsonread::integer(doc, "index").value_or(-1));
    s.positionMs = jsonread::integer(doc, "positionMs").value_or(0);
    s.savedAt = QDateTime::fromString(jsonread::str(doc, "savedAt"), Qt::ISODateWithMs);
    // With three ids the index may be 0 to 2, and 3 rejects the session. User id and save time are
    // not checked, so a loaded session can have an empty user or an invalid date.
    if (s.serverId.isEmpty() || s.itemIds.isEmpty() || s.itemIds.size() > kMaxItems || s.index < 0
        || s.index >= s.itemIds.size() || s.positionMs < 0)
        return std::nullopt;
    return s;
}

QCoro::Task<void> LastPlaybackSessionStore::save(LastPlaybackSession session)
{
    nlohmann::ordered_json doc;
    doc["serverId"] = session.serverId.toStdString();
    doc["userId"] = session.userId.toStdString();
    nlohmann::ordered_json ids = nlohmann::ordered_json::array();
    for (const QString &id : session.itemIds)
        ids.push_back(id.toStdString());
    doc["itemIds"] = std::move(ids);
    doc["index"] = session.index;
    doc["positionMs"] = session.positionMs;
    // load parses this same format; a field name or format changed here has to change there too,
    // or stored sessions no longer read back.
    doc["savedAt"] = session.savedAt.toUTC().toString(Qt::ISODateWithMs).toStdString();
    co_await m_store->setString(sessionKey(), QString::fromStdString(doc.dump()));
}

QCoro::Task<void> LastPlaybackSessionStore::clear()
{
    if (m_store && m_store->isInitialized() && m_store->containsKey(sessionKey()))
        co_await m_store->remove(sessionKey());
}

void recordLastAudioSession(PlaybackManager &manager, std::function<std::shared_ptr<LastPlaybackSessionStore>()> store,
                            std::function<QString(const QString &serverId)> userOf)
{
    PlaybackManager *m = &manager;
    // A playback position, not a time of day. It is shared by the handlers below, so a save on
    // pause also restarts the distance to the next periodic save.
    auto lastSavedAt = std::make_shared<qint64>(0);
    auto saveNow = [m, store, userOf, lastSavedAt]() {
        const std::optional<QueueEntry> current = m->currentItem();
        if (!current || current->kind() != QueueEntry::Kind::item || !current->isAudioLike()
            || current->serverId().isEmpty())
            return;
        LastPlaybackSession s;
        s.serverId = current->serverId();
        if (userOf)
            s.userId = userOf(s.serverId);
        for (const QueueEntry &entry : m->queue().items()) {
            if (entry.kind() != QueueEntry::Kind::item || entry.serverId() != s.serverId)
                continue;
            // The index counts kept ids, not queue places: with A1, B1, A2 queued from servers A
            // and B and A2 playing, the ids are A1, A2 and the index is 1.
            if (entry.isSameEntry(*current))
                s.index = int(s.itemIds.size());
            s.itemIds << entry.id();
        }
        if (s.itemIds.size() > LastPlaybackSessionStore::kMaxItems) {
            // A window of the queue around the playing item.
            const int first = std::clamp(s.index - LastPlaybackSessionStore::kMaxItems / 2, 0,
                                         int(s.itemIds.size()) - LastPlaybackSessionStore::kMaxItems);
            // Of 1200 ids with index 700, first is 450 and the index becomes 250. With index 1100,
            // first is held at 700, so the window still has 500 ids, and the index becomes 400.
            s.itemIds = s.itemIds.mid(first, LastPlaybackSessionStore::kMaxItems);
            s.index -= first;
        }
        s.positionMs = m->state().positionMs();
        s.savedAt = QDateTime::currentDateTimeUtc();
        *lastSavedAt = s.positionMs;
        // The store is asked for at each save, so the answer may change between saves; without one
        // this save is dropped.
        if (const std::shared_ptr<LastPlaybackSessionStore> target = store ? store() : nullptr)
            runDetached(target->save(std::move(s)), lcLastSession, "saving the last audio session");
    };
    QObject::connect(m, &PlaybackManager::bringupStateChanged, m, [saveNow](const PlaybackBringupState &s) {
        if (s.phase == PlaybackBringupPhase::ready)
            saveNow();
    });
    QObject::connect(&m->state(), &PlayerState::playingChanged, m, [saveNow](bool playing) {
        if (!playing)
            saveNow();
    });
    // The absolute difference makes a jump of 15 s or more in either direction save at once, not
    // only steady playing.
    QObject::connect(&m->state(), &PlayerState::positionChanged, m, [m, saveNow, lastSavedAt](qint64 ms) {
        if (m->state().isPlaying() && std::abs(ms - *lastSavedAt) >= kSaveEveryMs)
            saveNow();
    });
}

void recordLastAudioSession(PlaybackManager &manager, std::shared_ptr<LastPlaybackSessionStore> store,
                            std::shared_ptr<MediaServerClientFactory> clients)
{
    recordLastAudioSession(
        manager, [store = std::move(store)] { return store; },
        [clients = std::move(clients)](const QString &serverId) {
            // A server without a client gives an empty user id, and the session is still saved.
            const std::shared_ptr<MediaServerClient> client = clients->getClientIfExists(serverId);
            return client ? client->userId().value_or(QString()) : QString();
        });
}

} // namespace tarvo
