/*
 * Derives the music bars' values from the playback source's current item and passes transport
 * commands back to it. The getters look the item up again on each call, so no track data is cached
 * here; the one piece of state about the track is the id of a dismissed item. Queue and playing
 * changes run through onQueueOrPlaying(), which drops an outdated dismissal before publishing,
 * while position and duration changes go straight out as progressChanged. Without services the
 * getters give empty values and the commands do nothing.
 */
#include "ui/components/chrome/now_playing_state.h"

#include "ui/components/chrome/chrome_services.h"

#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>

#include <algorithm>

namespace tarvo {

namespace {

// A current item that is not audio-like gives the same empty result as no item or no services, so
// callers need a single check.
std::optional<NowPlayingItem> nowPlayingAudioItem(const ChromeServices *services)
{
    if (!services)
        return std::nullopt;
    auto item = services->playback().currentItem();
    if (item && item->isAudioLike())
        return item;
    return std::nullopt;
}

} // namespace

NowPlayingState::NowPlayingState(QObject *parent) : TakesEngineParts(parent) { m_notifier.start(); }

NowPlayingState::NowPlayingState(ChromeServices &services, QObject *parent)
    : TakesEngineParts(parent)
{
    attach(services);
    m_notifier.start();
}

void NowPlayingState::takeFromEngine(ChromeServices *services)
{
    // The first services stay: attaching again would connect each playback signal twice.
    if (m_services || !services)
        return;
    attach(*services);
    m_notifier.publish();
}

void NowPlayingState::attach(ChromeServices &services)
{
    m_services = &services;
    ChromePlaybackSource &playback = services.playback();
    connect(&playback, &ChromePlaybackSource::queueChanged, this, &NowPlayingState::onQueueOrPlaying);
    connect(&playback, &ChromePlaybackSource::playingChanged, this, &NowPlayingState::onQueueOrPlaying);
    // Connected after onQueueOrPlaying: direct connections run in the order they were made, so an
    // outdated dismissal is cleared before bindings on playing are read again.
    connect(&playback, &ChromePlaybackSource::playingChanged, this, &NowPlayingState::playingChanged);
    connect(&playback, &ChromePlaybackSource::positionChanged, this, &NowPlayingState::progressChanged);
    connect(&playback, &ChromePlaybackSource::durationChanged, this, &NowPlayingState::progressChanged);
}

bool NowPlayingState::currentHasTrack(const ChromeServices &services)
{
    return nowPlayingAudioItem(&services).has_value();
}

double NowPlayingState::musicBarExtraHeight(const ChromeServices &services, bool tv)
{
    if (!currentHasTrack(services))
        return 0;
    return tv ? 64 : 54;
}

void NowPlayingState::onQueueOrPlaying()
{
    const auto current = m_services->playback().currentItem();
    // A dismissal ends as soon as another item, or none, is current. After dismissing "a", a move
    // to "b" clears the id, so "a" is visible again when it comes back.
    if (!current || current->id != m_dismissedId)
        m_dismissedId.clear();
    m_notifier.publish();
}

bool NowPlayingState::hasTrack() const { return nowPlayingAudioItem(m_services).has_value(); }

bool NowPlayingState::visible() const
{
    const auto item = nowPlayingAudioItem(m_services);
    return item && item->id != m_dismissedId;
}

QString NowPlayingState::itemId() const
{
    const auto item = nowPlayingAudioItem(m_services);
    return item ? item->id : QString();
}

QString NowPlayingState::name() const
{
    const auto item = nowPlayingAudioItem(m_services);
    return item ? item->name : QString();
}

QString NowPlayingState::artistLine() const
{
    const auto item = nowPlayingAudioItem(m_services);
    return item ? item->artistLine() : QString();
}

QString NowPlayingState::titleLine() const
{
    const auto item = nowPlayingAudioItem(m_services);
    return item ? item->titleLine() : QString();
}

QString NowPlayingState::imageUrl() const
{
    const auto item = nowPlayingAudioItem(m_services);
    return item ? item->imageUrl : QString();
}

bool NowPlayingState::playing() const
{
    return m_services && m_services->playback().isPlaying();
}

double NowPlayingState::progress() const
{
    if (!m_services)
        return 0;
    const ChromePlaybackSource &playback = m_services->playback();
    const qint64 duration = playback.durationMs();
    // A zero or negative duration would divide by zero or give the clamp reversed bounds.
    // Otherwise 90000 of 180000 ms gives 0.5, and 181000 is held at 1.
    if (duration <= 0)
        return 0;
    return double(std::clamp<qint64>(playback.positionMs(), 0, duration)) / double(duration);
}

void NowPlayingState::previous()
{
    if (m_services)
        m_services->playback().previous();
}

void NowPlayingState::next()
{
    if (m_services)
        m_services->playback().next();
}

void NowPlayingState::stop()
{
    if (m_services)
        m_services->playback().stop();
}

void NowPlayingState::playPause()
{
    if (!m_services)
        return;
    ChromePlaybackSource &playback = m_services->playback();
    if (playback.isPlaying())
        playback.pause();
    else
        playback.resume();
}

void NowPlayingState::dismiss()
{
    if (!m_services)
        return;
    // The id is taken before stop(), which may change the current item and leave itemId() empty.
    // Publishing before the stop hides the bar ahead of any signals the stop causes.
    m_dismissedId = itemId();
    m_notifier.publish();
    m_services->playback().stop();
}

} // namespace tarvo
