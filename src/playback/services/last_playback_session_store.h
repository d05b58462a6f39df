#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClientFactory;
class PlaybackManager;
class PreferenceStore;

// The last audio listened to: the queue's items of one server, which of them
// played and where it stood.
struct LastPlaybackSession {
    QString serverId;
    QString userId;
    QStringList itemIds;
    int index = 0;
    qint64 positionMs = 0;
    QDateTime savedAt;
    bool operator==(const LastPlaybackSession &) const = default;
};

// Keeps the last audio session in the preference "last_playback_session", so
// that it can be offered again after the application started anew. Building it
// reads and writes nothing.
class LastPlaybackSessionStore {
public:
    static constexpr const char *kKey = "last_playback_session";
    // At most this many queue items are kept.
    static constexpr int kMaxItems = 500;

    explicit LastPlaybackSessionStore(std::shared_ptr<PreferenceStore> store);

    // None when nothing is stored or the stored text is not a session.
    std::optional<LastPlaybackSession> load() const;
    QCoro::Task<void> save(LastPlaybackSession session);
    QCoro::Task<void> clear();

private:
    std::shared_ptr<PreferenceStore> m_store;
};

// Saves the session while audio items play: when one is up, when it pauses or
// stops, and every 15 s of playing. Other items leave the stored session as it
// is. userOf answers the signed-in user of a server id.
void recordLastAudioSession(PlaybackManager &manager, std::function<std::shared_ptr<LastPlaybackSessionStore>()> store,
                            std::function<QString(const QString &serverId)> userOf);
// The same into one store, with the user each server's client signed in.
void recordLastAudioSession(PlaybackManager &manager, std::shared_ptr<LastPlaybackSessionStore> store,
                            std::shared_ptr<MediaServerClientFactory> clients);

} // namespace tarvo
