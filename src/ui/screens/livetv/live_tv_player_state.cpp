/*
 * Runs live playback over one channel list: it opens the current channel, switches between
 * channels, and gives the view health, programme and timeline. A switch sets the index, then goes
 * through playCurrentChannel(), runOpen() and openChannel(), ending tuned or in failTune().
 * Tickets decide whether a resumed coroutine may go on: m_lifetime ends with the object, while
 * m_tunes also moves on with each new start. Signals from the manager and its state lead to
 * publish(), which refreshes this object and its three parts. Leaving stops the manager first,
 * then pops the page or asks for home.
 */
#include "ui/screens/livetv/live_tv_player_state.h"

#include "data/models/aggregated_item.h"
#include "data/models/play_request.h"
#include "data/services/session_request_cache.h"
#include "data/text/time_labels.h"
#include "l10n/app_localizations.h"
#include "playback/backend/mpv_player_backend.h"
#include "data/livetv/live_tv_requests.h"
#include "playback/services/play_start_service.h"
#include "playback/services/playback_failure_lookup.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "preference/recent_channels.h"
#include "preference/user_preferences.h"
#include "server_core/errors.h"
#include "server_core/media_server_client.h"
#include "ui/screens/livetv/live_tv_work_slot.h"
#include "ui/components/player/player_services.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <signal_wait/await_signal_once.h>

#include <QLoggingCategory>

#include <algorithm>

// The function name differs from the page model's category, while the string is the same.
Q_LOGGING_CATEGORY(lcLivePlayer, "tarvotv.livetv.player")

namespace tarvo {

using D = PreferenceDeclarations;
using namespace std::chrono_literals;


namespace {

// The collaborators with their defaults: the system clock, the provider's explanation of a failure.
LiveTvPlayerCollaborators withDefaults(LiveTvPlayerCollaborators c)
{
    if (!c.clock)
        c.clock = Clock::system();
    if (!c.failureLookup)
        c.failureLookup = [](std::shared_ptr<MediaServerClient> client, QString id) {
            return tarvoPlaybackFailure(std::move(client), std::move(id));
        };
    return c;
}

} // namespace

// The manager is dereferenced here and must not be null. The client factory, preferences, activity
// and mpv backend may be missing and are tested where they are used.
LiveTvPlayerState::LiveTvPlayerState(LiveTvPlayerCollaborators collaborators, std::shared_ptr<PlayerPage> page,
                                     QList<GuideChannel> channels, int startIndex, bool startInGuide, QObject *parent)
    : QObject(parent), m_c(withDefaults(std::move(collaborators))),
      m_transport(*m_c.manager, m_c.preferences, lcLivePlayer), m_back(m_c.clock),
      m_subtitleStyle(*m_c.manager, m_c.preferences), m_page(std::move(page)), m_channels(std::move(channels))
{
    // The programme and the history below are raw pointers owned through the QObject parent, so
    // the destructor does not delete them.
    m_programme = new LiveTvProgramme(m_c.preferences, m_c.clock, this);
    m_panels = std::make_unique<LiveTvTrackPanels>(*this);
    // 4
    m_overlays = std::make_unique<LiveTvChannelOverlays>(*this, startInGuide);
    m_osd = std::make_unique<LiveTvPlayerOsd>(*this);
    connect(m_programme, &LiveTvProgramme::changed, this, [this] { publish(); });
    // Back: a chooser over the picture closes, a press within the hold is
    // swallowed, the overlay hides, the player leaves.
    m_back.add([this] { return m_overlays->back(); });
    m_back.addHold();
    m_back.addWhen([this] { return m_osd->infoVisible(); }, [this] { m_osd->hideInfo(); });
    // Comes last and takes the press, so Back leaves the player when no earlier step took it.
    m_back.add([this] {
        exitPlayback();
        return true;
    });
    // An empty list is handled apart, because std::clamp needs an upper bound that is not below
    // the lower one. With 5 channels a startIndex of 9 becomes 4, and -1 becomes 0.
    m_currentIndex = m_channels.isEmpty() ? 0 : std::clamp(startIndex, 0, int(m_channels.size()) - 1);

    // 1-2: whose history this screen keeps.
    m_history = new LiveTvChannelHistory(m_c.client, m_c.preferences, this);
    connect(m_history, &LiveTvChannelHistory::changed, this, [this] { publish(); });
    // 3: the screensaver stays away while the channel plays.
    PlaybackManager *manager = m_c.manager.get();
    if (m_c.activity) {
        m_c.activity->playbackActive(true);
        // The lambda holds the activity itself, so it does not reach through this object. From
        // here on the flag follows the playing state, so a pause clears it.
        const std::shared_ptr<PlayerActivity> activity = m_c.activity;
        connect(&manager->state(), &PlayerState::playingChanged, this,
                [activity](bool playing) { activity->playbackActive(playing); });
    }
    // 6-7
    connect(manager, &PlaybackManager::bringupStateChanged, this, &LiveTvPlayerState::onBringup);
    connect(manager, &PlaybackManager::liveRecoveryStatusChanged, this, &LiveTvPlayerState::onRecovery);
    connect(manager, &PlaybackManager::resolutionChanged, this, [this] { publish(); });
    connect(manager, &PlaybackManager::backendChanged, this, [this] { publish(); });
    const PlayerState *ps = &manager->state();
    for (auto signal : {&PlayerState::playingChanged, &PlayerState::bufferingChanged})
        connect(ps, signal, this, [this] { publish(); });
    connect(ps, &PlayerState::positionChanged, this, [this] { publish(); });
    connect(ps, &PlayerState::durationChanged, this, [this] { publish(); });
    // The caption track chosen before comes back with every track list that offers it.
    if (m_c.mpvBackend)
        connect(m_c.mpvBackend.get(), &MpvPlayerBackend::tracksChanged, m_panels.get(),
                &LiveTvTrackPanels::onPlayerTracksChanged);
    // The engine draws the subtitles in the viewer's look.
    m_subtitleStyle.apply(true);
    m_panels->startNotifier();
    m_overlays->startNotifier();
    m_osd->startNotifier();
    m_notifier.start();
    // 9-11
    // From the event loop: whoever shows the player hears every outcome.
    QMetaObject::invokeMethod(
        this, [this] { runDetached(playCurrentChannel(), lcLivePlayer, "channel start"); }, Qt::QueuedConnection);
    // Both timers are members that the destructor resets, as their callbacks use this object.
    m_stallTimer = m_c.clock->repeating(std::chrono::milliseconds(kStallCheckMs), [this] { checkLiveStall(); });
    m_programmeTimer = m_c.clock->repeating(std::chrono::milliseconds(kProgrammeRefreshMs), [this] {
        runDetached(fetchCurrentProgram(), lcLivePlayer, "programme refresh");
    });
    // The overlay shows from the start, on TV with the keys on play/pause.
    m_osd->showInfo();
}

LiveTvPlayerState::~LiveTvPlayerState()
{
    // The tickets are closed first, so that coroutines resumed later find them dead and leave the
    // members alone.
    m_lifetime.close();
    m_tunes.close();
    m_overlays->dispose();
    m_stallTimer.reset();
    m_programmeTimer.reset();
    m_osd->stopHideTimer();
    if (m_c.activity)
        m_c.activity->playbackActive(false);
    // leave() has already asked for the stop when m_exiting is set; this covers a page that goes
    // away by another path.
    if (!m_exiting && m_c.manager)
        runDetached(m_c.manager->stop(false), lcLivePlayer, "stop on leaving");
}

// ---- channel ----

const GuideChannel *LiveTvPlayerState::currentChannel() const
{
    // The index is 0 for an empty list too, so callers must expect null here.
    if (m_currentIndex < 0 || m_currentIndex >= m_channels.size())
        return nullptr;
    return &m_channels.at(m_currentIndex);
}

QString LiveTvPlayerState::channelName() const
{
    const GuideChannel *c = currentChannel();
    return c ? c->name : QString();
}

QString LiveTvPlayerState::channelNumber() const
{
    const GuideChannel *c = currentChannel();
    return c ? c->channelNumber.value_or(QString()) : QString();
}

bool LiveTvPlayerState::canStepUp() const { return !busy() && m_currentIndex > 0; }

bool LiveTvPlayerState::canStepDown() const { return !busy() && m_currentIndex < m_channels.size() - 1; }

std::optional<int> LiveTvPlayerState::previousChannelIndex() const
{
    const GuideChannel *current = currentChannel();
    if (!current)
        return std::nullopt;
    // The history gets the ids of the present list, and its answer is then turned back into an
    // index. An id not found gives no value, so the Last control stays out of the focus order.
    QSet<QString> ids;
    for (const GuideChannel &c : m_channels)
        ids.insert(c.id);
    const std::optional<QString> previous = m_history->previous(current->id, ids);
    if (!previous)
        return std::nullopt;
    for (int i = 0; i < m_channels.size(); ++i)
        if (m_channels.at(i).id == *previous)
            return i;
    return std::nullopt;
}

QString LiveTvPlayerState::previousChannelName() const
{
    const std::optional<int> i = previousChannelIndex();
    return i ? m_channels.at(*i).name : QString();
}

void LiveTvPlayerState::adoptChannels(QList<GuideChannel> channels, int index)
{
    // List and index are replaced together because the index has meaning only for its own list.
    // The index is not checked here; currentChannel() returns null when it lies outside.
    m_channels = std::move(channels);
    m_currentIndex = index;
}

QVariant LiveTvPlayerState::currentChannelValue() const
{
    const GuideChannel *c = currentChannel();
    return c ? QVariant::fromValue(*c) : QVariant();
}

// ---- one start ----

QCoro::Task<void> LiveTvPlayerState::playCurrentChannel()
{
    // Starting a new tune makes the tickets of earlier ones stale, and this happens before the
    // first await. A pause or status left from the channel before is cleared with it.
    const FlowTicket tune = m_tunes.start(this);
    m_confirmed.reset();
    m_userPaused = false;
    m_statusMessage.reset();
    publish();
    const GuideChannel *current = currentChannel();
    if (!current)
        co_return;
    // Copied, because adoptChannels() may replace the list while the open is suspended.
    GuideChannel channel = *current;
    // Each start waits for the slot of the one before and leaves its own for the next. With A
    // opening and B and C started after it, B waits for A and C for B; B then finds its ticket
    // stale, finishes its slot without opening, and C goes on.
    std::shared_ptr<LiveTvWorkSlot> previous = m_pendingOpen;
    auto mine = std::make_shared<LiveTvWorkSlot>();
    m_pendingOpen = mine;
    co_await runOpen(std::move(channel), tune, std::move(previous), std::move(mine));
}

// Opens the current index again without switchChannel(), so m_switching is not set and it is the
// slot chain that keeps overlapping starts apart.
void LiveTvPlayerState::retry() { runDetached(playCurrentChannel(), lcLivePlayer, "channel retry"); }

QCoro::Task<void> LiveTvPlayerState::runOpen(GuideChannel channel, FlowTicket tune, std::shared_ptr<LiveTvWorkSlot> previous,
                                             std::shared_ptr<LiveTvWorkSlot> mine)
{
    const FlowTicket alive = m_lifetime.join(this);
    co_await waitForSlot(previous); // one channel open at a time
    if (!alive || m_exiting || !tune) {
        // The slot must be finished on this path too, or the next start would go on waiting for
        // it.
        mine->finish();
        co_return;
    }
    // While this is set onBringup() ignores the manager's reports, since openChannel() judges the
    // outcome itself.
    m_opening = true;
    publish();
    std::exception_ptr error;
    try {
        co_await openChannel(channel, tune);
    } catch (...) {
        // The error is kept until the slot is finished and m_opening is cleared, then thrown on to
        // the caller. If the object has gone meanwhile, the error is dropped.
        error = std::current_exception();
    }
    // Comes before the lifetime test: the slot is shared and can be finished even when this object
    // no longer exists.
    mine->finish();
    if (!alive)
        co_return;
    m_opening = false;
    publish();
    if (error)
        std::rethrow_exception(error);
}

QCoro::Task<void> LiveTvPlayerState::openChannel(GuideChannel channel, FlowTicket tune)
{
    const FlowTicket alive = m_lifetime.join(this);
    m_playbackFailed = false;
    m_panels->channelOpening();
    publish();
    const std::shared_ptr<MediaServerClient> client = m_c.client ? m_c.client() : nullptr;
    PlayRequest request;
    // The queue holds just this channel. The base URL is empty when there is no client.
    request.queue = {channel.playableItem(client ? client->baseUrl() : QString())};
    // Direct play follows the viewer's setting and is off without preferences; the other two
    // methods are offered regardless.
    request.methods.directPlay = m_c.preferences && m_c.preferences->get(D::liveTvDirectPlayEnabled);
    request.methods.directStream = true;
    request.methods.transcoding = true;
    const std::shared_ptr<PlayStartService> playStart = m_c.playStart;
    // The callable owns its copies of the service and the request, so it does not depend on this
    // object while the tune runs.
    std::function<QCoro::Task<void>()> start = [playStart, request]() { return playStart->play(request); };
    const std::optional<PlaybackBringupState> result =
        co_await observeChannelTune(channel.id, start, QPointer<PlaybackManager>(m_c.manager.get()), m_c.clock);
    if (!alive)
        co_return;
    // No result counts as a failure, like a phase other than ready. Whether the tune is still the
    // latest is left to failTune() to test.
    if (!result || result->phase != PlaybackBringupPhase::ready) {
        co_await failTune(channel, tune);
        co_return;
    }
    if (!tune)
        co_return;
    m_tuned = true;
    publish();
    // The flag was cleared at the start of this tune, so it is set here only if the viewer paused
    // while the channel was opening. The pause is applied now, and an error from it does not undo
    // the tune.
    if (m_userPaused) {
        const std::shared_ptr<PlaybackManager> manager = m_c.manager;
        try {
            co_await manager->pause();
        } catch (...) {
            qCDebug(lcLivePlayer) << "pause after the tune failed:" << failureReason(std::current_exception());
        }
        if (!alive || !tune)
            co_return;
    }
    m_overlays->channelTuned();
    emit tuneSucceeded();
    // Detached, so the open finishes and frees its slot without waiting for the programme.
    runDetached(fetchCurrentProgram(), lcLivePlayer, "programme after the tune");
}

QCoro::Task<void> LiveTvPlayerState::failTune(GuideChannel channel, FlowTicket tune)
{
    const FlowTicket alive = m_lifetime.join(this);
    // A failure of an overtaken tune must not mark the newer channel as failed.
    if (!tune)
        co_return;
    m_tuned = false;
    // Set before the focus move below, because a move to Retry is dropped unless playback has
    // failed.
    m_playbackFailed = true;
    publish();
    if (tv())
        m_osd->focusAfterFrame(LiveTvPlayerOsd::Control::Retry);
    // A general text stands until the lookup returns, which may take a while or give nothing.
    m_statusMessage = kStartFailed;
    publish();
    std::optional<QString> message;
    const std::shared_ptr<MediaServerClient> client = m_c.client ? m_c.client() : nullptr;
    if (client) {
        try {
            message = co_await m_c.failureLookup(client, channel.id);
        } catch (...) {
            qCDebug(lcLivePlayer) << "no words for the channel's failure:" << failureReason();
            message.reset();
        }
    }
    // Tested again after the lookup, so a viewer who has moved on does not get the words for the
    // earlier channel.
    if (!alive || !tune)
        co_return;
    // A missing or empty explanation falls back to the localized text with the channel's name, so
    // one snack is shown either way.
    if (message && !message->isEmpty()) {
        m_statusMessage = *message;
        publish();
        emit snack(*message);
    } else {
        emit snack(currentAppLocalizations().failedToPlayChannel(channel.name));
    }
}

void LiveTvPlayerState::onBringup(const PlaybackBringupState &state)
{
    if (m_exiting || m_opening)
        return;
    const GuideChannel *current = currentChannel();
    // Reports for another item, such as the channel just left, are ignored. Phases other than
    // failed and ready change nothing.
    if (!current || state.itemId != current->id)
        return;
    if (state.phase == PlaybackBringupPhase::failed) {
        m_playbackFailed = true;
        publish();
        if (tv())
            m_osd->focusAfterFrame(LiveTvPlayerOsd::Control::Retry);
    } else if (state.phase == PlaybackBringupPhase::ready) {
        m_playbackFailed = false;
        publish();
    }
}

void LiveTvPlayerState::onRecovery(const std::optional<LiveRecoveryStatus> &status)
{
    if (status) {
        m_recoveryAttempt = status->attempt;
        m_recoveryBudget = status->budget;
    } else {
        // Clearing the attempt is enough to end the reconnecting state: health() looks at it
        // alone, and the budget keeps its last value unread.
        m_recoveryAttempt.reset();
    }
    publish();
}

// ---- switching ----

QCoro::Task<void> LiveTvPlayerState::switchChannel(int index)
{
    // One switch at a time: a call during a running switch, or with an index outside the list,
    // does nothing.
    if (m_switching || index < 0 || index >= m_channels.size())
        co_return;
    const FlowTicket alive = m_lifetime.join(this);
    m_switching = true;
    // The index must change before playCurrentChannel(), which reads the channel from it. The
    // programme is cleared so that the old channel's title and times do not stand under the new
    // one.
    m_currentIndex = index;
    m_programme->clear();
    publish();
    // Every switch shows the overlay, on TV with the keys on play/pause (the
    // channel controls change while it runs).
    m_osd->showInfo();
    try {
        co_await playCurrentChannel();
    } catch (...) {
        if (alive) {
            // Without this reset a failed start would block later switches at the test above.
            m_switching = false;
            publish();
        }
        throw;
    }
    if (!alive)
        co_return;
    // The wait starts again when the tune ends. With the 5000 ms wait and a tune of 4 s, the
    // overlay stays about 9 s after the switch began, not 5.
    m_osd->scheduleHide();
    m_switching = false;
    publish();
}

void LiveTvPlayerState::stepChannel(int delta)
{
    if (busy())
        return;
    // Steps do not wrap around: with 3 channels, index 2 and delta 1, the target 3 is dropped.
    const int target = m_currentIndex + delta;
    if (target < 0 || target >= m_channels.size())
        return;
    runDetached(switchChannel(target), lcLivePlayer, "channel step");
}

void LiveTvPlayerState::watchPreviousChannel()
{
    if (busy())
        return;
    if (const std::optional<int> previous = previousChannelIndex())
        runDetached(switchChannel(*previous), lcLivePlayer, "previous channel");
}

// ---- the 2 s check ----

void LiveTvPlayerState::checkLiveStall()
{
    if (!m_tuned || busy())
        return;
    // Without a watching callback the viewer counts as present.
    const bool watching = !m_userPaused && (!m_c.watching || m_c.watching());
    const PlayerState &ps = m_c.manager->state();
    const bool playing = watching && ps.isPlaying() && !ps.isBuffering();
    // Samples are also taken while paused, buffering or unwatched, with playing false. The channel
    // enters the history only when a sample returns true, so a finished tune alone does not record
    // it.
    if (!m_confirmed.sample(ps.positionMs(), playing))
        return;
    const GuideChannel *current = currentChannel();
    if (current)
        m_history->remember(current->id);
}

// ---- programme ----

QCoro::Task<void> LiveTvPlayerState::fetchCurrentProgram()
{
    const GuideChannel *current = currentChannel();
    const std::shared_ptr<MediaServerClient> client = m_c.client ? m_c.client() : nullptr;
    if (!current || !client)
        co_return;
    // The id is copied because the index may change while the request is under way.
    const QString channelId = current->id;
    // Joins the running tune instead of starting one, so the periodic refresh does not make an
    // open in progress stale.
    const FlowTicket tune = m_tunes.join(this);
    // The programme dies with the state, so the state is there when it asks.
    // Named: a coroutine's argument.
    const std::function<bool()> stillWanted = [this, tune, channelId] {
        // The ticket comes first: once it is dead the members behind it are not read. The id is
        // compared as well, because the index may have moved since the request began.
        return tune && currentChannel() && currentChannel()->id == channelId;
    };
    co_await m_programme->fetch(client, channelId, stillWanted);
}

// ---- health ----

LiveTvPlayerState::Health LiveTvPlayerState::health() const
{
    // The order is the priority. A channel that failed while still buffering reports Failed, and a
    // reconnect hides a status text.
    if (m_playbackFailed)
        return Health::Failed;
    if (m_recoveryAttempt)
        return Health::Reconnecting;
    if (m_statusMessage)
        return Health::Status;
    if (m_c.manager->state().isBuffering())
        return Health::Buffering;
    return Health::None;
}

QString LiveTvPlayerState::healthText() const
{
    switch (health()) {
    case Health::Failed:
        return currentAppLocalizations().failedToPlayChannel(channelName());
    case Health::Reconnecting:
        // The attempt can be dereferenced because health() returns Reconnecting only when it is
        // set; the same holds for the status text below.
        return currentAppLocalizations().liveReconnecting(*m_recoveryAttempt, m_recoveryBudget);
    case Health::Status:
        return *m_statusMessage;
    default:
        // Buffering and None have no words and give an empty string.
        return {};
    }
}

// ---- overlay ----

void LiveTvPlayerState::publish()
{
    // The parts have notifiers of their own and read values from this object, so a change here has
    // to reach all of them.
    m_notifier.publish();
    m_panels->publish();
    m_overlays->publish();
    m_osd->publish();
}

bool LiveTvPlayerState::playing() const { return m_transport.playing(); }

bool LiveTvPlayerState::timelineIndeterminate() const
{
    // A current programme is enough for a definite bar, even when the stream reports no duration.
    return !m_programme->current() && m_c.manager->state().durationMs() <= 0;
}

double LiveTvPlayerState::timelineProgress() const
{
    if (const std::optional<GuideProgram> &program = m_programme->current())
        return std::clamp(program->progressAt(m_c.clock->now()), 0.0, 1.0);
    const PlayerState &ps = m_c.manager->state();
    if (ps.durationMs() <= 0)
        return 0;
    // The casts keep the fraction that integer division would lose: 30000 of 120000 ms gives 0.25.
    return std::clamp(double(ps.positionMs()) / double(ps.durationMs()), 0.0, 1.0);
}

QString LiveTvPlayerState::timelineLeft() const
{
    if (const std::optional<GuideProgram> &program = m_programme->current())
        return m_programme->formatTime(program->startDate);
    const PlayerState &ps = m_c.manager->state();
    // With neither programme nor duration the left label is the time of day, matched by LIVE on
    // the right.
    if (ps.durationMs() <= 0)
        return m_programme->formatTime(m_c.clock->now());
    return formatPlaybackDuration(std::chrono::milliseconds(ps.positionMs()));
}

QString LiveTvPlayerState::timelineRight() const
{
    if (const std::optional<GuideProgram> &program = m_programme->current())
        return m_programme->formatTime(program->endDate);
    const PlayerState &ps = m_c.manager->state();
    if (ps.durationMs() <= 0)
        return QStringLiteral("LIVE");
    // Without preferences the label uses the 12-hour clock and shows the total duration.
    const bool use24 = m_c.preferences && m_c.preferences->get(D::use24HourClock);
    const PlaybackTimeSlot slot =
        m_c.preferences ? m_c.preferences->get(D::playbackTimeBelowRight) : PlaybackTimeSlot::totalDuration;
    return formatPlaybackTimeSlot(currentAppLocalizations(), std::chrono::milliseconds(ps.durationMs()),
                                  std::chrono::milliseconds(ps.positionMs()), slot, use24, ps.speed(),
                                  m_c.clock->now());
}

void LiveTvPlayerState::togglePlayback()
{
    // The result is kept as the viewer's own pause: checkLiveStall() then stops counting the time
    // as watched, and an open in progress pauses once it is ready.
    m_userPaused = m_transport.togglePlay();
    m_osd->scheduleHide();
}

void LiveTvPlayerState::suppressBackNavigation() { m_back.hold(kBackSuppressMs); }

bool LiveTvPlayerState::backNavigationSuppressed() const { return m_back.held(); }

void LiveTvPlayerState::back() { m_back.press(); }

void LiveTvPlayerState::exitPlayback() { runDetached(leave(false), lcLivePlayer, "exit"); }

void LiveTvPlayerState::returnHome() { runDetached(leave(true), lcLivePlayer, "return home"); }

QCoro::Task<void> LiveTvPlayerState::leave(bool home)
{
    if (m_exiting)
        co_return;
    const FlowTicket alive = m_lifetime.join(this);
    // Set before the first await, so a second press finds it and returns. It also keeps waiting
    // opens from starting, silences onBringup() and lets the route's guard allow the pop.
    m_exiting = true;
    publish();
    // This copy keeps the manager alive through the await even if the state is destroyed
    // meanwhile.
    const std::shared_ptr<PlaybackManager> manager = m_c.manager;
    try {
        co_await manager->stop(false);
    } catch (...) {
        // A failed stop is only logged, so the viewer still gets out of the player.
        qCDebug(lcLivePlayer) << "stop on exit failed:" << failureReason(std::current_exception());
    }
    if (!alive)
        co_return;
    // Going home leaves the navigation to the listener of homeRequested; otherwise the page, if
    // there is one, is popped with the channel's id, or with an empty value when there is no
    // current channel.
    if (home)
        emit homeRequested();
    else if (m_page)
        // The guide below shows the channel watched last.
        m_page->popRoute(currentChannel() ? QVariant(currentChannel()->id) : QVariant());
}

} // namespace tarvo
