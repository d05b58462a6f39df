#include "ui/components/chrome/now_playing_state.h"

#include "ui/components/chrome/chrome_services.h"

#include <algorithm>

namespace tarvo {

namespace {

std::optional<NowPlayingItem> nowPlayingAudioItem()
{
    auto item = ChromeServices::instance().playback().currentItem();
    if (item && item->isAudioLike())
        return item;
    return std::nullopt;
}

} // namespace

NowPlayingState::NowPlayingState(QObject *parent) : QObject(parent)
{
    ChromePlaybackSource &playback = ChromeServices::instance().playback();
    connect(&playback, &ChromePlaybackSource::queueChanged, this, &NowPlayingState::onQueueOrPlaying);
    connect(&playback, &ChromePlaybackSource::playingChanged, this, &NowPlayingState::onQueueOrPlaying);
    connect(&playback, &ChromePlaybackSource::playingChanged, this, &NowPlayingState::playingChanged);
    connect(&playback, &ChromePlaybackSource::positionChanged, this, &NowPlayingState::progressChanged);
    connect(&playback, &ChromePlaybackSource::durationChanged, this, &NowPlayingState::progressChanged);
}

bool NowPlayingState::currentHasTrack()
{
    return nowPlayingAudioItem().has_value();
}

double NowPlayingState::musicBarExtraHeight(bool tv)
{
    if (!currentHasTrack())
        return 0;
    return tv ? 64 : 54;
}

void NowPlayingState::onQueueOrPlaying()
{
    const auto current = ChromeServices::instance().playback().currentItem();
    if (!current || current->id != m_dismissedId)
        m_dismissedId.clear();
    emit changed();
}

bool NowPlayingState::hasTrack() const { return currentHasTrack(); }

bool NowPlayingState::visible() const
{
    const auto item = nowPlayingAudioItem();
    return item && item->id != m_dismissedId;
}

QString NowPlayingState::itemId() const
{
    const auto item = nowPlayingAudioItem();
    return item ? item->id : QString();
}

QString NowPlayingState::name() const
{
    const auto item = nowPlayingAudioItem();
    return item ? item->name : QString();
}

QString NowPlayingState::artistLine() const
{
    const auto item = nowPlayingAudioItem();
    return item ? item->artistLine() : QString();
}

QString NowPlayingState::titleLine() const
{
    const auto item = nowPlayingAudioItem();
    return item ? item->titleLine() : QString();
}

QString NowPlayingState::imageUrl() const
{
    const auto item = nowPlayingAudioItem();
    return item ? item->imageUrl : QString();
}

bool NowPlayingState::playing() const
{
    return ChromeServices::instance().playback().isPlaying();
}

double NowPlayingState::progress() const
{
    const ChromePlaybackSource &playback = ChromeServices::instance().playback();
    const qint64 duration = playback.durationMs();
    if (duration <= 0)
        return 0;
    return double(std::clamp<qint64>(playback.positionMs(), 0, duration)) / double(duration);
}

void NowPlayingState::previous() { ChromeServices::instance().playback().previous(); }
void NowPlayingState::next() { ChromeServices::instance().playback().next(); }
void NowPlayingState::stop() { ChromeServices::instance().playback().stop(); }

void NowPlayingState::playPause()
{
    ChromePlaybackSource &playback = ChromeServices::instance().playback();
    if (playback.isPlaying())
        playback.pause();
    else
        playback.resume();
}

void NowPlayingState::dismiss()
{
    m_dismissedId = itemId();
    emit changed();
    ChromeServices::instance().playback().stop();
}

} // namespace tarvo
