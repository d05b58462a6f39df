/*
 * Feeds the chrome's music bars from the playback manager's queue and player state. Signals from
 * both are passed on unchanged, and the getters read the current values at each call, so nothing
 * here can go stale. The controls start the manager's tasks detached and return at once; their
 * effect comes back through the same signals.
 */
#include "di/adapters/chrome_playback_adapter.h"

#include "async_support/detached_task.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"

#include <server_core/api/image_api.h>
#include <server_core/media_server_client.h>

#include <QLoggingCategory>

// The category is defined elsewhere at global scope. Declared inside the namespace it would name
// another function, one without a definition.
Q_DECLARE_LOGGING_CATEGORY(lcChrome)

namespace tarvo {

namespace {
// A missing key or a value that is no array gives an empty list, and entries that are not text are
// skipped: ["A", 3, "B"] gives "A" and "B".
QStringList nowPlayingTexts(const nlohmann::json &raw, const char *key)
{
    QStringList out;
    const auto it = raw.find(key);
    if (it == raw.end() || !it->is_array())
        return out;
    for (const nlohmann::json &v : *it)
        if (v.is_string())
            out << QString::fromStdString(v.get<std::string>());
    return out;
}
} // namespace

ChromePlaybackAdapter::ChromePlaybackAdapter(std::shared_ptr<PlaybackManager> manager,
                                             std::function<std::shared_ptr<MediaServerClient>()> activeClient)
    : m_manager(std::move(manager)), m_activeClient(std::move(activeClient))
{
    connect(&m_manager->queue(), &QueueService::queueChanged, this, &ChromePlaybackSource::queueChanged);
    PlayerState &state = m_manager->state();
    connect(&state, &PlayerState::playingChanged, this, &ChromePlaybackSource::playingChanged);
    connect(&state, &PlayerState::positionChanged, this, &ChromePlaybackSource::positionChanged);
    connect(&state, &PlayerState::durationChanged, this, &ChromePlaybackSource::durationChanged);
}

std::optional<NowPlayingItem> ChromePlaybackAdapter::currentItem() const
{
    const std::optional<QueueEntry> entry = m_manager->queue().current();
    // An entry known just by its offline id counts as no item, the same as an empty queue.
    if (!entry || entry->kind() == QueueEntry::Kind::offlineId)
        return std::nullopt;
    NowPlayingItem item;
    item.id = entry->id();
    item.serverId = entry->serverId();
    item.name = entry->text("Name");
    item.type = entry->type();
    item.mediaType = entry->mediaType();
    item.artists = nowPlayingTexts(entry->raw(), "Artists");
    item.albumArtist = entry->text("AlbumArtist");
    // Two things can be absent: the function itself, which would throw if called empty, and the
    // client it returns. In both cases the item goes out without an artwork address.
    if (m_activeClient) {
        if (const std::shared_ptr<MediaServerClient> client = m_activeClient())
            item.imageUrl = client->imageApi().getPrimaryImageUrl(item.id, 300);
    }
    return item;
}

bool ChromePlaybackAdapter::isPlaying() const { return m_manager->state().isPlaying(); }
qint64 ChromePlaybackAdapter::positionMs() const { return m_manager->state().positionMs(); }
qint64 ChromePlaybackAdapter::durationMs() const { return m_manager->state().durationMs(); }
void ChromePlaybackAdapter::previous() { runDetached(m_manager->previous(), lcChrome, "previous"); }
void ChromePlaybackAdapter::pause() { runDetached(m_manager->pause(), lcChrome, "pause"); }
void ChromePlaybackAdapter::resume() { runDetached(m_manager->resume(), lcChrome, "resume"); }
void ChromePlaybackAdapter::next() { runDetached(m_manager->next(), lcChrome, "next"); }
void ChromePlaybackAdapter::stop() { runDetached(m_manager->stop(true), lcChrome, "stop"); }

} // namespace tarvo
