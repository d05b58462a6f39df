#pragma once

#include "ui/components/chrome/chrome_services.h"

#include <functional>
#include <memory>

namespace tarvo {

class MediaServerClient;
class PlaybackManager;

// The chrome's playback source over the playback manager: the music bars and
// the mini player follow its queue and player state.
class ChromePlaybackAdapter final : public ChromePlaybackSource {
    Q_OBJECT
public:
    // activeClient gives the artwork addresses; it may answer none.
    ChromePlaybackAdapter(std::shared_ptr<PlaybackManager> manager,
                          std::function<std::shared_ptr<MediaServerClient>()> activeClient);

    std::optional<NowPlayingItem> currentItem() const override;
    bool isPlaying() const override;
    qint64 positionMs() const override;
    qint64 durationMs() const override;
    void previous() override;
    void pause() override;
    void resume() override;
    void next() override;
    void stop() override;

private:
    std::shared_ptr<PlaybackManager> m_manager;
    std::function<std::shared_ptr<MediaServerClient>()> m_activeClient;
};

} // namespace tarvo
