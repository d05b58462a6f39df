/*
 * Reads the active cast target live from the cast service and turns user actions into detached
 * coroutines that drive it. Nothing about the target is cached: each getter asks the service
 * again, and the service's change signal triggers the property notifier. Every coroutine joins the
 * shared lifetime and copies the shared pointers it needs before its first suspension, so it may
 * outlast this object and touches members afterwards only while its ticket holds. Positions go to
 * the service in ticks of 100 nanoseconds, 10,000 to the millisecond.
 */
#include "ui/screens/playback/audio_cast_controls.h"

#include "data/text/error_description.h"
#include "data/text/time_labels.h"
#include "l10n/app_localizations.h"
#include "playback/services/music_queue_sources.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "playback_core/queue_service.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>

#include <algorithm>

namespace tarvo {

Q_LOGGING_CATEGORY(lcAudioCast, "tarvotv.ui.audioplayer")

namespace {

QString describeCastError(std::exception_ptr error) { return describeError(error, currentAppLocalizations()); }

} // namespace

AudioCastControls::AudioCastControls(std::shared_ptr<PlaybackManager> manager, std::shared_ptr<AudioCastService> cast,
                                     QObject *parent)
    : QObject(parent), m_manager(std::move(manager)), m_cast(std::move(cast))
{
    // Both pointers are dereferenced without further checks everywhere below, so a null one is
    // refused here.
    if (!m_manager || !m_cast)
        throw std::invalid_argument("The cast controls need the playback manager and the cast service");
    connect(m_cast.get(), &AudioCastService::changed, this, [this] { m_notifier.publish(); });
    m_notifier.start();
}

// Closing the lifetime makes outstanding tickets false, so a coroutine resuming later neither
// emits signals nor reads members of the destroyed object.
AudioCastControls::~AudioCastControls() { m_lifetime.close(); }

AudioCastKind::Kind AudioCastControls::kind() const { return m_cast->activeKind(); }

// Product names stay untranslated; a server session gets a localized label, and no target gives an
// empty name.
QString AudioCastControls::name() const
{
    switch (kind()) {
    case AudioCastKind::ServerSession: return currentAppLocalizations().remotePlayback();
    case AudioCastKind::GoogleCast: return QStringLiteral("Google Cast");
    case AudioCastKind::AirPlay: return QStringLiteral("AirPlay");
    case AudioCastKind::Dlna: return QStringLiteral("DLNA");
    case AudioCastKind::None: break;
    }
    return {};
}

bool AudioCastControls::hasVolume() const { return kind() == AudioCastKind::GoogleCast || kind() == AudioCastKind::Dlna; }

// The emptiness test must come before the first letter is raised, as indexing an empty string is
// out of range. Ticks divided by 10 are microseconds: "playing" at 900,000,000 ticks becomes
// "Playing · " followed by the formatted length of 90 seconds.
QString AudioCastControls::statusLine() const
{
    QString state = m_cast->remoteState();
    if (kind() == AudioCastKind::None || state.isEmpty())
        return {};
    state[0] = state[0].toUpper();
    return state + QStringLiteral(" · ")
           + formatPlaybackDuration(std::chrono::microseconds(m_cast->remotePositionTicks() / 10));
}

// An unknown volume reads as 0.0, the same as a muted target; volumeKnown() tells the two apart.
double AudioCastControls::volume() const { return std::clamp(m_cast->remoteVolume().value_or(0.0), 0.0, 1.0); }
bool AudioCastControls::volumeKnown() const { return m_cast->remoteVolume().has_value(); }

void AudioCastControls::castToDevice()
{
    // Without a current item there is nothing to hand over, and the picker is not opened.
    const std::optional<AggregatedItem> item = music::currentItem(*m_manager);
    if (!item)
        return;
    const QueueService &queue = m_manager->queue();
    AudioCastService::PlayRequest request(*item);
    // Milliseconds to ticks: 90,000 ms become 900,000,000.
    request.positionTicks = m_manager->state().positionMs() * 10'000;
    QStringList ids;
    // Collects ids from the current entry onwards; a negative current index counts as 0. Entries
    // identified by an offline id are left out. With index 2 of 5 entries and one offline entry
    // among the last three, two ids remain.
    const QList<QueueEntry> items = queue.items();
    for (int i = std::max(0, queue.currentIndex()); i < items.size(); ++i)
        if (items[i].kind() != QueueEntry::Kind::offlineId)
            ids << items[i].id();
    // A single id adds nothing to the item already in the request, so the list stays empty, which
    // stands for the item alone.
    if (ids.size() >= 2)
        request.queueIds = ids;
    request.audioStreamIndex = m_manager->audioStreamIndex();
    request.subtitleStreamIndex = m_manager->subtitleStreamIndex();
    runDetached(castFlow(std::move(request)), lcAudioCast, "casting");
}

QCoro::Task<void> AudioCastControls::castFlow(AudioCastService::PlayRequest request)
{
    // The ticket and both pointers are taken before the wait, because the user can leave the
    // player while the picker is still open.
    const FlowTicket ticket = m_lifetime.join();
    const std::shared_ptr<AudioCastService> cast = m_cast;
    const std::shared_ptr<PlaybackManager> manager = m_manager;
    co_await cast->pickAndPlay(std::move(request));
    if (!ticket)
        co_return;
    // Local playback pauses only once a target is active, so music goes on here when the picker
    // ends without one. The pause carries the handoff origin to set it apart from other pauses.
    if (cast->activeKind() != AudioCastKind::None && manager->state().isPlaying())
        co_await manager->pause(TransportOrigin::castHandoff);
}

void AudioCastControls::refreshVolume()
{
    if (kind() == AudioCastKind::None)
        return;
    runDetached(readVolume(), lcAudioCast, "cast volume");
}

// A failed read is not reported to the user: the optional stays empty and is still stored, so the
// volume then shows as unknown instead of keeping an old value.
QCoro::Task<void> AudioCastControls::readVolume()
{
    const FlowTicket ticket = m_lifetime.join();
    const std::shared_ptr<AudioCastService> cast = m_cast;
    std::optional<double> volume;
    try {
        volume = co_await cast->readVolume();
    } catch (const std::exception &error) {
        qCDebug(lcAudioCast) << "cast volume unknown:" << error.what();
    }
    if (ticket)
        cast->setShownVolume(volume);
}

void AudioCastControls::setVolume(double volume)
{
    if (kind() == AudioCastKind::None)
        return;
    // Stored before the write starts, since volume() reads the service's shown value and would
    // otherwise lag behind the slider.
    m_cast->setShownVolume(volume);
    runDetached(writeVolume(volume), lcAudioCast, "cast volume");
}

QCoro::Task<void> AudioCastControls::writeVolume(double volume)
{
    const FlowTicket ticket = m_lifetime.join();
    const std::shared_ptr<AudioCastService> cast = m_cast;
    try {
        co_await cast->writeVolume(volume);
    } catch (const std::exception &) {
        // The current exception exists only inside the handler, so the text is built here.
        // Building it uses no member, which is why the ticket is needed only for the signal.
        const QString text = currentAppLocalizations().failedToSetCastVolume(describeCastError(std::current_exception()));
        if (ticket)
            emit messageRequested(text);
    }
}

void AudioCastControls::run(Action action)
{
    if (kind() == AudioCastKind::None)
        return;
    // SyncPosition is the one action left for the final branch. The local position is passed along
    // with each action.
    const AudioCastService::Action what = action == Action::Play    ? AudioCastService::Action::play
                                          : action == Action::Pause ? AudioCastService::Action::pause
                                          : action == Action::Stop  ? AudioCastService::Action::stop
                                                                    : AudioCastService::Action::syncPosition;
    runDetached(actionFlow(what, m_manager->state().positionMs() * 10'000, name()), lcAudioCast, "cast action");
}

// The name arrives by value, taken when the action was started, so the failure text names that
// target even if another one is active by then.
QCoro::Task<void> AudioCastControls::actionFlow(AudioCastService::Action action, qint64 ticks, QString name)
{
    const FlowTicket ticket = m_lifetime.join();
    const std::shared_ptr<AudioCastService> cast = m_cast;
    try {
        co_await cast->run(action, ticks);
    } catch (const std::exception &) {
        const QString text = currentAppLocalizations().castActionFailed(name, describeCastError(std::current_exception()));
        if (ticket)
            emit messageRequested(text);
    }
}

} // namespace tarvo
