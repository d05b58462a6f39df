// The bring-up of one entry of the playback manager's queue.

#include "entry_bringup.h"

#include "manager_start.h"
#include "manager_support.h"
#include "stream_recovery.h"
#include <async_support/clock.h>
#include "playback_core/player_backend.h"
#include "playback_core/player_state.h"

#include <server_core/errors.h>
#include <server_core/http_client_exception.h>

#include <QCoroSignal>

#include <algorithm>
#include <memory>

namespace tarvo {

// Takes one queue entry from a start request to an open stream: content gate, server choice,
// resolution, choice of audio and subtitles, engine open, and last the start report. The run
// method is a coroutine that works on the manager's shared state, so it checks its ticket again
// after a wait and ends when the start is no longer the current one. Resolving and opening form a
// loop, gone through again for a retry as a transcode or for a start from the beginning. While the
// engine is opening, m_waiter lets supersede end the wait from outside. A startup answer has to be
// armed before the failure it should decide on, and stays armed until an entry other than a
// preroll is up or the answer aborts playback.
void EntryBringup::armStartupAnswer(StartupAnswer answer)
{
    m_startupHookArmed = true;
    // An empty answer is allowed: run tests the flag and the function before it asks, so a failed
    // start then gets the default decision.
    m_startupFailure = std::move(answer);
}

// Ends a pending wait for the engine as a failure with this text. The waiting run then resumes and
// finds out from its own ticket whether it may go on. Without a pending wait nothing happens.
void EntryBringup::supersede(const QString &why)
{
    if (m_waiter)
        m_waiter->finish(false, why);
}

// Returns true once the entry is up, and false when it was refused, failed or was replaced by
// another start. Throws PlayStartCancelled when the startup answer aborts playback, so callers
// have to expect both ways of ending.
QCoro::Task<bool> EntryBringup::run(PlaybackManager::Start start)
{
    // Two tickets for two questions: life tells whether the objects used here still exist, ticket
    // whether this start is still the wanted one.
    const FlowTicket life = m.m_lifetime.join();
    const FlowTicket ticket = start.ticket;
    // A copy, because the frame outlives many waits during which the queue may change.
    const QueueEntry entry = start.entry;
    const bool preroll = entry.isPreroll();
    const int attempt = ++m_attempts;
    // Both flags belong to the previous entry and are cleared before the first wait, so nothing
    // that runs meanwhile takes the old item for the new one.
    m.m_itemUp = false;
    m.m_heldEnd = false;
    m.m_recovery->startBegins(start.sameItem);
    if (!start.sameItem)
        m.resetDelays();
    // From here on the state tells of this entry: until it is up, what reads
    // the position (the prompts near the end) must not see the last one's.
    m.m_state->setDuration(entry.isLive() ? 0 : entry.runTimeTicks().value_or(0) / kTicksPerMs);
    // A negative start position counts as 0.
    m.m_state->setPosition(std::max<qint64>(0, start.positionMs));
    if (!preroll)
        m.m_lastStarted = entry;

    // The template for the states published below. The loop updates its phase, attempt and play
    // method as it goes.
    PlaybackBringupState base{PlaybackBringupPhase::resolving, attempt, entry.id(),
                              m.m_backend ? m.m_backend->name() : QString(), {}, {}};

    // Captures base by reference, so a failure carries the attempt and play method reached by
    // then. It changes a copy, which leaves base usable, and it clears the buffering flag that
    // would otherwise stay on after the failure.
    auto fail = [&](const QString &message) {
        m.m_state->setBuffering(false);
        PlaybackBringupState s = base;
        s.phase = PlaybackBringupPhase::failed;
        s.message = message;
        m.publish(std::move(s));
    };

    if (!preroll && m.m_contentGate) {
        bool refused = false;
        try {
            // A gate that throws leaves refused at false, so the entry plays. Prerolls are not put
            // to the gate.
            refused = co_await m.m_contentGate->refuses(entry);
        } catch (const std::exception &error) {
            qCWarning(lcPlayback) << "the content gate failed:" << error.what();
        }
        // The wait may have let another start begin. From there on the shared state belongs to
        // that one, so this run leaves without publishing anything.
        if (!ticket)
            co_return false;
        if (refused) {
            m.diag(QStringLiteral("item refused by the content gate"));
            // A refusal publishes a default state instead of a failed one, so it is not shown as a
            // playback error.
            m.publish(PlaybackBringupState{});
            co_return false;
        }
    }
    const bool ownServer = co_await m.configureResolverForItem(entry);
    if (!ticket)
        co_return false;
    if (!ownServer) {
        const QString message = m.describe(std::make_exception_ptr(StateError("No client of the item's server")));
        m.diag(QStringLiteral("the item's server has no client: %1").arg(message));
        fail(message);
        co_return false;
    }

    // Item overrides set for this item win over the call's choices.
    PlayOptions options = start.options;
    // Overrides waiting for another item are left in place. Those for this item replace just the
    // fields they set and are then used up, so a later start of the same item doesn't get them
    // again.
    if (m.m_pending && m.m_pending->itemId == entry.id()) {
        if (m.m_pending->audioStreamIndex)
            options.audioStreamIndex = m.m_pending->audioStreamIndex;
        if (m.m_pending->subtitleStreamIndex)
            options.subtitleStreamIndex = m.m_pending->subtitleStreamIndex;
        if (m.m_pending->mediaSourceId)
            options.mediaSourceId = m.m_pending->mediaSourceId;
        m.m_pending.reset();
    }

    if (!preroll) {
        // Stored after the overrides were merged in, but with the position as requested, before
        // the resume hook below adjusts it.
        m.m_lastAttempt = PlaybackManager::Attempt{entry, start.positionMs, options};
        // The list's own answers stay with the list.
        m.m_lastAttempt->options.startupFailure = {};
        m.m_lastAttempt->options.laterEntryChoices.reset();
    }
    // The resume hook is asked for positions above 0, so an explicit start from the beginning
    // stays there. If the hook throws, the requested position is kept.
    qint64 position = std::max<qint64>(0, start.positionMs);
    if (position > 0 && m.m_c.resumePosition) {
        try {
            position = std::max<qint64>(0, m.m_c.resumePosition->startPositionMs(entry, position));
        } catch (const std::exception &error) {
            qCWarning(lcPlayback) << "resume offset hook failed:" << error.what();
        }
    }
    if (entry.isLive())
        position = 0;

    // Working copies, which the transcode retry switches off while the options keep what the
    // caller allowed.
    bool directPlay = options.methods.directPlay;
    bool directStream = options.methods.directStream;
    // A start that is itself a recovery gets no transcode retry, and any other run gets at most
    // one.
    bool recoveryAllowed = !start.recovery;
    // Three passes at most: the first, one after the transcode retry, which clears
    // recoveryAllowed, and one after a resume point past the end, which sets position to 0.
    // Neither reason can occur twice.
    for (;;) {
        m.publish(base);
        // The local pointer keeps this resolver alive during the wait, even if the manager is
        // given another one meanwhile.
        const std::shared_ptr<MediaStreamResolver> resolver = m.m_resolver;
        if (!resolver || !m.m_backend) {
            fail(QStringLiteral("no player"));
            co_return false;
        }
        // A live stream is closed before the next one is asked for.
        if (m.m_resolution && m.m_resolution->liveStreamId && m.m_reporter) {
            // The id is copied out and the resolution dropped before the wait, so code running
            // meanwhile doesn't find a live stream that is already being closed. A failed close is
            // logged and doesn't stop the new start.
            const QString liveId = *m.m_resolution->liveStreamId;
            m.m_resolution.reset();
            const std::shared_ptr<PlayerService> reporter = m.m_reporter;
            try {
                co_await reporter->closeLiveStream(liveId);
            } catch (const std::exception &error) {
                qCDebug(lcPlayback) << "closing the live stream failed:" << error.what();
            }
            if (!ticket)
                co_return false;
        }
        StreamRequest request = m.baseRequest(entry);
        request.enableDirectPlay = directPlay;
        request.enableDirectStream = directStream;
        request.enableTranscoding = options.methods.transcoding;
        request.audioStreamIndex = options.audioStreamIndex;
        request.subtitleStreamIndex = options.subtitleStreamIndex;
        request.mediaSourceId = options.mediaSourceId;
        // A start from the beginning sends no start time. Otherwise milliseconds become ticks:
        // 90,000 ms gives 900,000,000.
        if (position > 0)
            request.startTimeTicks = position * kTicksPerMs;

        StreamResolutionResult result;
        // The exception is kept and handled after the catch block, because C++ allows no co_await
        // inside a handler and the preroll path below has to wait. It also lets the ticket be
        // checked first, so a replaced start reports no error.
        std::exception_ptr resolveError;
        try {
            result = co_await resolver->resolve(entry, request);
        } catch (...) {
            resolveError = std::current_exception();
        }
        if (!ticket)
            co_return false;
        if (resolveError) {
            StreamRecovery::StartFailure failure = StreamRecovery::StartFailure::other;
            // Rethrown to sort it by type. A 503 or a connection timeout counts as unreachable, a
            // 404 as other.
            try {
                std::rethrow_exception(resolveError);
            } catch (const HttpClientException &error) {
                using Kind = HttpClientException::Kind;
                // Not there, or there but not answering yet (a restart).
                if (error.kind() == Kind::connectionError || error.kind() == Kind::connectionTimeout
                    || error.kind() == Kind::sendTimeout || error.kind() == Kind::receiveTimeout
                    || (error.statusCode() && *error.statusCode() >= 500))
                    failure = StreamRecovery::StartFailure::unreachable;
            } catch (...) {
                // Described and logged below; only a server out of reach is told apart.
                failure = StreamRecovery::StartFailure::other;
            }
            m.m_recovery->startFailed(failure);
            const QString message = m.describe(resolveError);
            m.diag(QStringLiteral("stream resolution failed: %1").arg(message));
            fail(message);
            // A preroll that fails must not hold up what follows it, so the queue moves on. This
            // run still returns false, as its own entry did not come up.
            if (preroll)
                co_await m.advanceAfterCompletion();
            co_return false;
        }

        // Streams to start with.
        const MediaStreamList audio = mediaStreamsOfType(result.mediaStreams, QLatin1String("audio"));
        const MediaStreamList subs = mediaStreamsOfType(result.mediaStreams, QLatin1String("subtitle"));
        // The caller's choice comes first and is handed to the track memory, whose answer replaces
        // it. If there is still no index, the server's default applies. Should the memory throw,
        // the caller's choice stands. Subtitles are chosen the same way below.
        std::optional<int> audioIndex = options.audioStreamIndex;
        if (m.m_trackMemory) {
            try {
                audioIndex = m.m_trackMemory->defaultAudioStream(audio, options.audioStreamIndex);
            } catch (const std::exception &error) {
                qCWarning(lcPlayback) << "the default audio choice failed:" << error.what();
            }
        }
        if (!audioIndex)
            audioIndex = result.defaultAudioStreamIndex;
        // The subtitle choice may follow the language of the audio chosen now.
        m.m_audioIndex = audioIndex;
        std::optional<int> subtitleIndex = options.subtitleStreamIndex;
        if (m.m_trackMemory) {
            try {
                subtitleIndex = m.m_trackMemory->defaultSubtitleStream(subs, audio, options.subtitleStreamIndex);
            } catch (const std::exception &error) {
                qCWarning(lcPlayback) << "the default subtitle choice failed:" << error.what();
            }
        }
        if (!subtitleIndex)
            subtitleIndex = result.defaultSubtitleStreamIndex;
        m.m_audioIndex = audioIndex;
        m.m_subtitleIndex = subtitleIndex;
        if (m.m_c.diagnostics) {
            try {
                m.m_c.diagnostics->decisionMade(PlaybackDecisionContext{entry, result, base.backendName,
                                                                    request.maxStreamingBitrate, request.deviceProfile,
                                                                    audioIndex, subtitleIndex});
            } catch (const std::exception &error) {
                qCWarning(lcPlayback) << "decision diagnostics hook failed:" << error.what();
            }
        }

        base.playMethod = streamPlayMethodName(result.playMethod);
        base.phase = PlaybackBringupPhase::opening;
        m.publish(base);
        // Set before the engine opens, so that the next pass or a later start finds the live
        // stream it has to close.
        m.m_resolution = result;
        // A fresh resolution of the item lists its current streams.
        if (m.m_outdatedStreams == entry.id())
            m.m_outdatedStreams.clear();
        m.m_playing = entry;
        // The play has no report session until its stream is up; the number and the reporter are
        // set at the end of the run.
        m.m_reportSession = 0;
        m.m_sessionReporter.reset();
        emit m.resolutionChanged();

        if (m.m_arbiter) {
            co_await m.m_arbiter->acquire(AudioProducer::mainPlayback);
            if (!ticket)
                co_return false;
        }

        MediaOpenRequest open;
        open.url = result.streamUrl;
        open.headers = result.headers;
        open.startMs = position;
        open.autoPlay = options.autoPlay;
        open.isLive = entry.isLive();
        open.transcoded = result.playMethod == StreamPlayMethod::transcode;
        open.externalSubtitles = result.externalSubtitles;
        open.audioStreamIndex = audioIndex;
        open.subtitleStreamIndex = subtitleIndex;
        open.normalizationGainDb = result.normalizationGainDb;
        // Deleted later: its own signal resumes this frame, which may end here.
        auto *waiter = new ReadyWaiter;
        // The deleter runs on every way out of this pass, including continue and exceptions.
        const std::unique_ptr<ReadyWaiter, void (*)(ReadyWaiter *)> waiterOwner(
            waiter, [](ReadyWaiter *w) { w->deleteLater(); });
        m_waiter = waiter;
        PlayerBackend *backend = m.m_backend.get();
        // Connected before open is called, so an engine that answers during that call is heard
        // too. The waiter is the context object, so the connections end with it.
        QObject::connect(backend, &PlayerBackend::loaded, waiter, [waiter]() { waiter->finish(true, {}); });
        QObject::connect(backend, &PlayerBackend::failed, waiter, [waiter](const QString &text) { waiter->finish(false, text); });
        m.m_state->setBuffering(true);
        // The catalogue's runtime stands in until the engine knows better: 54,000,000,000 ticks
        // give 5,400,000 ms, or 90 minutes. A live entry shows 0.
        m.m_state->setDuration(entry.isLive() ? 0 : entry.runTimeTicks().value_or(0) / kTicksPerMs);
        m.m_state->setPosition(position);
        // The start has a limit of its own: an engine that never answers fails it.
        const std::shared_ptr<void> openLimit = m.m_clock->singleShot(std::chrono::milliseconds(PlaybackManager::kOpenLimitMs), [waiter] { waiter->timeOut(); });
        backend->open(open);
        // If the answer came during open, the finished signal has already been sent and waiting
        // for it here would not end.
        if (!waiter->done) {
            base.phase = PlaybackBringupPhase::waitingForReady;
            m.publish(base);
            co_await qCoro(waiter, &ReadyWaiter::finished);
        }
        // Has to come before m_waiter is touched, since that member may be gone along with this
        // object.
        if (!life)
            co_return false;
        m_waiter = nullptr;
        if (!ticket)
            co_return false;
        // The engine can report success and then fail before this frame resumes. That counts as a
        // failed open.
        if (waiter->ok && !waiter->lateFailure.isEmpty()) {
            waiter->ok = false;
            waiter->message = waiter->lateFailure;
        }

        if (!waiter->ok) {
            const QString message = waiter->message.isEmpty() ? QStringLiteral("the player could not open the stream")
                                                              : waiter->message;
            // After a timeout the engine may still be busy opening, so it is stopped before a
            // retry or the final failure.
            if (waiter->timedOut && m.m_backend)
                m.m_backend->stop();
            // The viewer is told in the catalogue's words; the engine's own text goes to the log.
            m.diag(QStringLiteral("the stream did not open: %1").arg(message));
            const bool noSound = m.m_backend && m.m_backend->soundOutputFailed();
            const QString told = m.describe(std::make_exception_ptr(PlaybackOpenError(
                waiter->timedOut ? PlaybackOpenError::Reason::timedOut
                : noSound        ? PlaybackOpenError::Reason::soundOutputFailed
                                 : PlaybackOpenError::Reason::engineFailed,
                message.toStdString())));
            // A stream that was not a transcode may get one more chance as a
            // transcode (which plays on no sound device either).
            if (!preroll && recoveryAllowed && !noSound && !result.isLocalFile && result.playMethod != StreamPlayMethod::transcode
                && options.methods.transcoding) {
                // Cleared before the hook is awaited, so a second failure in this run goes
                // straight to the final one.
                recoveryAllowed = false;
                // Also the outcome when no hook is armed or the hook throws.
                PlaybackStartupRecoveryDecision decision = PlaybackStartupRecoveryDecision::retryWithTranscode;
                // The hook is asked until the list's start item is up.
                if (m_startupHookArmed && m_startupFailure) {
                    try {
                        PlaybackStartupFailureContext context;
                        context.item = entry;
                        context.result = result;
                        context.message = message;
                        // Calls a local copy, because the member may be replaced or cleared during
                        // the wait while the called function's coroutine still needs it.
                        const auto decide = m_startupFailure;
                        QCoro::Task<PlaybackStartupRecoveryDecision> asked = decide(std::move(context));
                        decision = co_await std::move(asked);
                    } catch (const std::exception &error) {
                        qCWarning(lcPlayback) << "startup failure hook failed:" << error.what();
                    }
                    if (!ticket)
                        co_return false;
                }
                if (decision == PlaybackStartupRecoveryDecision::abortPlayback) {
                    m.m_resolution.reset();
                    m.m_playing.reset();
                    emit m.resolutionChanged();
                    m.m_state->setBuffering(false);
                    PlaybackBringupState given = base;
                    given.phase = PlaybackBringupPhase::failed;
                    // Marks the failed phase as a deliberate stop. No message is set, and the
                    // exception below tells the caller.
                    given.cancelled = true;
                    m_startupFailure = {};
                    m.publish(std::move(given));
                    throw PlayStartCancelled();
                }
                m.diag(QStringLiteral("start failed (%1); retrying as a transcode").arg(message));
                // With both direct methods off, the next request leaves the server transcoding as
                // the one way to deliver.
                directPlay = false;
                directStream = false;
                base.attempt = ++m_attempts;
                base.phase = PlaybackBringupPhase::resolving;
                base.playMethod.clear();
                continue;
            }
            // The final failure: nothing is playing, so the resolution and the playing entry are
            // dropped before listeners are told.
            m.m_resolution.reset();
            m.m_playing.reset();
            emit m.resolutionChanged();
            m.m_recovery->startFailed(StreamRecovery::StartFailure::other);
            fail(told);
            if (preroll)
                co_await m.advanceAfterCompletion();
            co_return false;
        }
        // A resume point at or past the end of the file the engine opened (a
        // position kept for a longer copy, or a runtime the file does not
        // have): the item starts from its beginning instead of ending at once.
        if (const qint64 fileEnd = m.m_backend->durationMs(); position > 0 && !entry.isLive() && fileEnd > 0
                                                             && position >= fileEnd) {
            m.diag(QStringLiteral("the resume point %1 ms is at or past the file's end (%2 ms): starting from the beginning")
                       .arg(position)
                       .arg(fileEnd));
            // For example, a resume point of 5,400,000 ms in a file of 5,280,000 ms. The item is
            // resolved again rather than just sought, because the old request carried the start
            // time. The attempt number stays the same.
            position = 0;
            base.phase = PlaybackBringupPhase::resolving;
            continue;
        }
        break;
    }

    // Just a phase for observers: the position already went to the engine in the open request, so
    // no seek follows here.
    if (position > 0) {
        base.phase = PlaybackBringupPhase::seekingResume;
        m.publish(base);
    }
    m.m_itemUp = true;
    // A preroll leaves the hook armed for the entry that comes after it.
    if (!preroll) {
        m_startupHookArmed = false;
        m_startupFailure = {};
    }
    m.m_externalDeferred = false;
    m.m_state->setBuffering(false);
    // The length the engine found replaces the catalogue's runtime. An engine that doesn't know it
    // yet gives 0 or less, and the earlier value stays.
    if (!entry.isLive() && m.m_backend->durationMs() > 0)
        m.m_state->setDuration(m.m_backend->durationMs());
    m.m_state->setPosition(position);
    // Asked of the engine rather than assumed, because with autoPlay off the item comes up paused.
    m.m_state->setPlaying(m.m_backend->isPlaying());
    m.m_lastProgressAt = m.m_clock->elapsedMs();
    m.scheduleTick();
    m.m_recovery->streamUp(position, m.m_lastProgressAt, start.recovery);
    base.phase = PlaybackBringupPhase::ready;
    m.publish(base);

    // The reports of this play go to the server it was resolved by, each on
    // its own: a start report that fails holds back neither progress nor stop.
    if (m.m_reporter && m.m_resolution) {
        m.m_reportSession = ++m.m_lastReportSession;
        // Kept apart from m_reporter, which may be switched to another server's while this play
        // still has reports to send.
        m.m_sessionReporter = m.m_reporter;
        // This stream's session takes over from a lost one's.
        m.m_recovery->sessionStarted();
        PlaybackReport report;
        report.kind = PlaybackReport::Kind::start;
        report.session = m.m_reportSession;
        report.item = entry;
        report.result = *m.m_resolution;
        report.positionMs = position;
        report.audioStreamIndex = m.m_audioIndex;
        report.subtitleStreamIndex = m.m_subtitleIndex;
        // Not waited for: the item plays whatever the server answers, and
        // the outbox keeps trying a start that failed.
        m.m_outbox->post(std::move(report), m.m_sessionReporter);
    }
    co_return true;
}

} // namespace tarvo
