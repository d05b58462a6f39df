/*
 * Decides when the skip prompt, the next-up card and the still-watching question appear, and
 * carries out their answers. itemChanged() loads the item's segments and clears what the previous
 * item left; each positionUpdate() then checks the segments before the next-up card. Both checks
 * share the active segment, the card's visibility and a suppression deadline set by
 * suppressSeekPrompts(). Starting the next item passes through startNextUpOnce(), the
 * still-watching check and then the queue, tied to the item by m_itemSerial. The coroutines hold a
 * lifetime ticket and test it after a wait before they touch the object again.
 */
#include "ui/screens/playback/player_prompts.h"

#include "data/catalogue/season_queue.h"
#include "l10n/app_localizations.h"
#include "playback/services/media_segment_service.h"
#include <async_support/clock.h>
#include "playback/services/playing_records.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "preference/user_preferences.h"
#include "server_core/api/image_api.h"
#include "server_core/media_server_client.h"
#include "ui/screens/playback/player_item_texts.h"
#include "ui/components/player/player_services.h"
#include "ui/screens/playback/video_player_state.h"

#include <signal_wait/await_signal_once.h>

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

namespace tarvo {

Q_LOGGING_CATEGORY(lcPlayerPrompts, "tarvotv.player.prompts")

namespace prompts {

// 9 gives ":09", 75 gives "1:15", and a negative value counts as 0 and gives ":00". Minutes are
// not folded into hours.
QString countdownClock(qint64 seconds)
{
    seconds = std::max<qint64>(seconds, 0);
    const QString secs = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (seconds < 60)
        return QLatin1Char(':') + secs;
    return QString::number(seconds / 60) + QLatin1Char(':') + secs;
}

qint64 countdownSecondsLeft(qint64 countdownMs, double progress)
{
    const double left = double(countdownMs) * (1.0 - std::clamp(progress, 0.0, 1.0)) / 1000.0;
    // The tiny subtraction keeps a rounding error just above a whole second from being lifted to
    // the next one.
    return std::max<qint64>(qint64(std::ceil(left - 1e-9)), 0);
}

// For a segment from 10 s to 40 s, position 20 s leaves a fraction of about 0.67 and 20 seconds. A
// position before the start is held at the full length, one past the end at 0. A segment shorter
// than 1 ms keeps the default fraction, which avoids a division by zero.
SkipFigures skipFigures(std::chrono::microseconds start, std::chrono::microseconds end,
                        std::chrono::microseconds position)
{
    using std::chrono::microseconds;
    SkipFigures f;
    const qint64 lengthMs = (end - start).count() / 1000;
    if (lengthMs >= 1) {
        const qint64 intoMs = (position - start).count() / 1000;
        f.remainingFraction = std::clamp(1.0 - double(intoMs) / double(lengthMs), 0.0, 1.0);
    }
    // Held at 0 or more because the clamp below needs an upper bound that is not under its lower
    // one.
    const qint64 wholeSeconds = std::max<qint64>((end - start).count() / 1'000'000, 0);
    f.secondsLeft = std::clamp<qint64>((end - position).count() / 1'000'000, 0, wholeSeconds);
    return f;
}

// The number of items begun without interaction at which the question is asked before the next
// one. With 2, it comes when the second such item moves on. Any other setting gives no threshold,
// hence no question.
std::optional<int> stillWatchingThreshold(pref::StillWatchingBehavior behavior)
{
    switch (behavior) {
    case pref::StillWatchingBehavior::short_: return 2;
    case pref::StillWatchingBehavior::medium: return 3;
    case pref::StillWatchingBehavior::long_: return 5;
    case pref::StillWatchingBehavior::veryLong: return 8;
    default: return std::nullopt;
    }
}

} // namespace prompts

PlayerPrompts::PlayerPrompts(PlaybackManager &manager, std::shared_ptr<UserPreferences> preferences,
                             std::shared_ptr<Clock> clock, std::shared_ptr<PlayerItemServices> items,
                             PlayerSegmentSource &segments, const PlayerScreenFacts &screen, QObject *parent)
    : QObject(parent), m_manager(manager), m_preferences(std::move(preferences)), m_clock(std::move(clock)),
      m_items(std::move(items)), m_segmentSource(segments), m_screen(screen)
{
    // These three are the preferences that published getters read directly, so a change must be
    // announced. The others are read at the moment a decision needs them.
    m_preferences->watch(this, [this] { publish(); }, PreferenceDeclarations::mediaSegmentCountdown,
                         PreferenceDeclarations::nextUpBehavior, PreferenceDeclarations::nextUpTimeout);
    m_notifier.start();
}

// The timer's callback captures this object, so the timer is given up first.
PlayerPrompts::~PlayerPrompts() { m_skipTimer.reset(); }

// No address without both an image tag and a client for the entry's server; m_items itself may be
// null.
std::optional<QString> PlayerPrompts::nextUpArtwork(const QueueEntry &entry) const
{
    const QString tag = playing::primaryImageTag(entry);
    const std::shared_ptr<MediaServerClient> client = m_items ? m_items->clientFor(entry) : nullptr;
    if (tag.isEmpty() || !client)
        return std::nullopt;
    // The card loads it through the artwork pipeline with the session's credentials.
    return client->imageApi().getPrimaryImageUrl(entry.id(), 400, std::nullopt, tag);
}

// ---- published state ----------------------------------------------------------

bool PlayerPrompts::skipPromptShown() const
{
    // m_skipAutoHidden says that this prompt has an auto-hide, m_skipRevealed that its time has
    // not run out. Without an auto-hide the prompt shows for as long as a segment is active.
    return m_activeSegment && (!m_skipAutoHidden || m_skipRevealed);
}

QString PlayerPrompts::skipLabel() const
{
    if (!m_activeSegment)
        return {};
    return currentAppLocalizations().skipSegment(mediaSegmentTypeDisplayName(m_activeSegment->type));
}

qint64 PlayerPrompts::segmentStartMs() const
{
    return m_activeSegment ? m_activeSegment->start.count() / 1000 : 0;
}

QString PlayerPrompts::skipItemId() const
{
    const std::optional<QueueEntry> current = m_manager.currentItem();
    return m_activeSegment && current && current->kind() == QueueEntry::Kind::item ? current->id() : QString();
}

QString PlayerPrompts::skipSeriesId() const
{
    const std::optional<QueueEntry> current = m_manager.currentItem();
    return m_activeSegment && current && current->kind() == QueueEntry::Kind::item ? current->seriesId() : QString();
}

qint64 PlayerPrompts::segmentEndMs() const { return m_activeSegment ? m_activeSegment->end.count() / 1000 : 0; }

QString PlayerPrompts::nextUpName() const
{
    return m_nextUpItem ? playertext::titleInfo(*m_nextUpItem, std::nullopt).name : QString();
}

QString PlayerPrompts::nextUpCode() const
{
    if (!m_nextUpItem)
        return {};
    return playertext::episodeCode(playing::textFormsOf(*m_nextUpItem), false).value_or(QString());
}

bool PlayerPrompts::nextUpMinimal() const
{
    return m_preferences->get(PreferenceDeclarations::nextUpBehavior) == pref::NextUpBehavior::minimal;
}

qint64 PlayerPrompts::nextUpCountdownMs() const { return m_preferences->get(PreferenceDeclarations::nextUpTimeout); }

QString PlayerPrompts::countdownStyle() const
{
    return enumName(m_preferences->get(PreferenceDeclarations::mediaSegmentCountdown));
}

QString PlayerPrompts::endsInText(qint64 countdownMs, double progress) const
{
    return currentAppLocalizations().endsIn(prompts::countdownClock(prompts::countdownSecondsLeft(countdownMs, progress)));
}

double PlayerPrompts::skipRemaining(qint64 positionMs) const
{
    if (!m_activeSegment)
        return 0;
    return prompts::skipFigures(m_activeSegment->start, m_activeSegment->end, std::chrono::milliseconds(positionMs))
        .remainingFraction;
}

qint64 PlayerPrompts::skipSecondsLeft(qint64 positionMs) const
{
    if (!m_activeSegment)
        return 0;
    return prompts::skipFigures(m_activeSegment->start, m_activeSegment->end, std::chrono::milliseconds(positionMs))
        .secondsLeft;
}

QString PlayerPrompts::skipEndsInText(qint64 positionMs) const
{
    return currentAppLocalizations().endsIn(prompts::countdownClock(skipSecondsLeft(positionMs)));
}

// ---- per item and per position ----------------------------------------------------

bool PlayerPrompts::currentIsPreroll() const
{
    const std::optional<QueueEntry> current = m_manager.currentItem();
    return current && current->isPreroll();
}

void PlayerPrompts::itemChanged()
{
    const std::optional<QueueEntry> current = m_manager.currentItem();
    // Gives each item change its own number, so a start still under way for the previous item can
    // be told from one for this item.
    ++m_itemSerial;
    m_segments.reset();
    if (current)
        m_segments = m_segmentSource.segmentsFor(*current);
    m_manager.setNextUpHold(false);
    // Only a new item of the viewer's own counts: a pre-roll, or the queue
    // changing around the same entry, is not another episode watched.
    const QString identity = !current ? QString()
        : current->id().isEmpty()         ? QString::number(current->key())
                                          : current->serverId() + QLatin1Char(':') + current->id();
    // The server id is part of the identity, so equal ids on two servers count as two items; an
    // entry without an id is known by its queue key. A pre-roll leaves m_lastCountedItem alone, so
    // coming back from it to the same item does not count again.
    if (current && !current->isPreroll() && identity != m_lastCountedItem) {
        m_lastCountedItem = identity;
        ++m_itemsSinceInteraction;
    }
    resetSkipAutoHide();
    // m_nextUpStartingFor is not cleared here: the new serial no longer matches it, and the start
    // it belongs to may still be running.
    m_nextUpDismissed = false;
    m_nextUpVisible = false;
    m_nextUpItem.reset();
    m_activeSegment.reset();
    m_skipTarget.reset();
    publish();
}

void PlayerPrompts::setPosition(qint64 positionMs)
{
    if (positionMs == m_positionMs)
        return;
    m_positionMs = positionMs;
    publish();
}

// While the seek bar is scrubbed the position is still published, but no prompt is raised or
// cleared. Segments go first because they may present the next-up card, and checkNextUp() then
// finds it visible and does nothing.
void PlayerPrompts::positionUpdate(qint64 positionMs)
{
    setPosition(positionMs);
    if (m_screen.seekBarScrubbing())
        return;
    checkSegments(positionMs);
    checkNextUp(positionMs);
}

void PlayerPrompts::checkSegments(qint64 positionMs)
{
    if (!m_segments)
        return;
    const bool suppressed = seekPromptsSuppressed();
    const SegmentCheckResult result = m_segments->checkPosition(std::chrono::milliseconds(positionMs), suppressed);
    const bool replaceOutro = m_preferences->get(PreferenceDeclarations::replaceSkipOutroWithNextUp);
    const bool outro = result.segment && result.segment->type == MediaSegmentType::outro;

    // Handled before the suppression test below, so an automatic skip that the segment check still
    // reports during suppression is carried out.
    if (result.action == MediaSegmentAction::skip) {
        if (!result.skipTarget)
            return;
        // The card already stands in for the rest of this outro; without this return each further
        // update would seek again.
        if (replaceOutro && outro && m_nextUpVisible)
            return;
        if (replaceOutro && outro && shouldShowNextUp()) {
            seekDirect(result.skipTarget->count());
            presentNextUp();
            return;
        }
        // With nothing to go on to, skipping the outro ends playback instead of seeking to its
        // end.
        if (outro && !hasDistinctNextItem()) {
            exitPlayback();
            return;
        }
        seekDirect(result.skipTarget->count());
        clearSkipSegment();
        return;
    }
    if (suppressed) {
        if (m_activeSegment)
            clearSkipSegment();
        return;
    }
    if (result.action == MediaSegmentAction::askToSkip) {
        // Only a report marked new raises the prompt. Later updates within the same segment must
        // not bring back a dismissed prompt or restart its auto-hide.
        if (!result.isNew || !result.segment)
            return;
        // The card takes the place of the skip prompt here and the outro keeps playing, as no seek
        // is made.
        if (replaceOutro && outro && shouldShowNextUp()) {
            presentNextUp();
            return;
        }
        m_activeSegment = result.segment;
        m_skipTarget = result.skipTarget;
        emit hideControlsRequested();
        scheduleSkipAutoHide();
        publish();
        if (m_screen.layout() == PlayerLayout::tv)
            emit focusRequested(PlayerFocus::SkipSegment);
        return;
    }
    // Neither skip nor ask applies at this position, so a prompt left from an earlier one is taken
    // down.
    if (m_activeSegment)
        clearSkipSegment();
}

// Shows the card in the last second, or the last half second in the minimal style: with a duration
// of 1,800,000 ms, from 1,799,000 or 1,799,500 ms on. An unknown duration of 0 shows nothing,
// since each position would otherwise count as the end.
void PlayerPrompts::checkNextUp(qint64 positionMs)
{
    if (!shouldShowNextUp())
        return;
    const qint64 duration = m_manager.state().durationMs();
    if (duration <= 0)
        return;
    const qint64 threshold =
        m_preferences->get(PreferenceDeclarations::nextUpBehavior) == pref::NextUpBehavior::minimal ? 500 : 1000;
    if (duration - positionMs <= threshold)
        presentNextUp();
}

// ---- next-up ----------------------------------------------------------------------

bool PlayerPrompts::isEligibleNextEntry(const QueueEntry &entry)
{
    // An offline entry known by id is accepted without looking at a record; the others are judged
    // by theirs.
    if (entry.kind() == QueueEntry::Kind::offlineId)
        return true;
    return isEligibleNextEpisodeCandidate(playing::recordOf(entry));
}

// Asks for an entry further down the list, not just for hasNext(): at index 4 of 5 entries the
// answer is no. The skip and next-up paths use it to choose between going on and leaving the
// player.
bool PlayerPrompts::hasDistinctNextItem() const
{
    const QueueService &queue = m_manager.queue();
    if (!queue.hasNext())
        return false;
    const int index = queue.currentIndex();
    if (index < 0 || index >= queue.size() - 1)
        return false;
    const std::optional<QueueEntry> next = queue.peekNext();
    if (!next || !isEligibleNextEntry(*next))
        return false;
    const std::optional<QueueEntry> current = queue.current();
    // Two entries with the same id are not distinct; an empty id proves nothing, so such a pair
    // passes.
    if (current && !current->id().isEmpty() && !next->id().isEmpty() && current->id() == next->id())
        return false;
    return true;
}

// Narrower than hasDistinctNextItem(): an entry that is not of kind `item` can be played next but
// gets no card.
std::optional<QueueEntry> PlayerPrompts::nextUpCandidate() const
{
    if (!hasDistinctNextItem())
        return std::nullopt;
    std::optional<QueueEntry> next = m_manager.queue().peekNext();
    if (!next || next->kind() != QueueEntry::Kind::item)
        return std::nullopt;
    return next;
}

// Checked by the callers and again by presentNextUp(), so a card that is visible, dismissed or
// already acted on is not presented twice for one item.
bool PlayerPrompts::shouldShowNextUp() const
{
    if (seekPromptsSuppressed() || m_nextUpDismissed || m_nextUpVisible || currentIsPreroll())
        return false;
    // This item's next one is already being started (e.g. behind the
    // still-watching question).
    if (m_nextUpStartingFor == m_itemSerial)
        return false;
    if (m_preferences->get(PreferenceDeclarations::nextUpBehavior) == pref::NextUpBehavior::disabled)
        return false;
    return nextUpCandidate().has_value();
}

void PlayerPrompts::presentNextUp()
{
    if (!shouldShowNextUp())
        return;
    const std::optional<QueueEntry> candidate = nextUpCandidate();
    if (!candidate)
        return;
    // The hold lasts as long as the card matters: nextUpDismiss() and suppressSeekPrompts()
    // release it, and a new item switches it off.
    m_manager.setNextUpHold(true);
    resetSkipAutoHide();
    m_nextUpVisible = true;
    m_nextUpItem = candidate;
    m_nextUpImage = !nextUpMinimal() ? nextUpArtwork(*candidate) : std::nullopt;
    // Grows with each showing, even when the same next item is shown again.
    ++m_nextUpGeneration;
    m_activeSegment.reset();
    m_skipTarget.reset();
    emit hideControlsRequested();
    publish();
    emit focusRequested(PlayerFocus::NextUpPlay);
}

void PlayerPrompts::hideNextUp()
{
    // m_nextUpItem stays, so nextUpName() and nextUpCode() still answer after the card is gone;
    // itemChanged() and suppressSeekPrompts() clear it.
    m_nextUpVisible = false;
    publish();
}

void PlayerPrompts::nextUpPlay() { startNextUpOnce(false); }

void PlayerPrompts::startNextUpOnce(bool byCountdown)
{
    // One start per item: a second press is ignored, while the card of an
    // item that came up meanwhile starts its own next item (the start that
    // brought it may still be finishing, e.g. reporting to the server).
    if (m_nextUpStartingFor == m_itemSerial)
        return;
    // The queue may have changed while the card was up; with no next item left, play acts like
    // cancel and leaves the player.
    if (!hasDistinctNextItem()) {
        nextUpCancel();
        return;
    }
    suppressBack(kBackAfterPromptMs);
    // Set before the card is hidden. Otherwise the next position update would find no visible card
    // and present it again while the still-watching question is open.
    m_nextUpStartingFor = m_itemSerial;
    hideNextUp();
    startNextUp(byCountdown);
}

QCoro::Task<void> PlayerPrompts::startNextUp(bool byCountdown)
{
    const FlowTicket life = m_lifetime.join();
    // Clears the mark on every way out: a refusal, an exception or a finished start. It does so
    // only if the mark is still its own: when the start for serial 7 brings up item 8 and that one
    // is started too, the mark is 8 and must stay.
    struct StartingFlag {
        FlowTicket life;
        PlayerPrompts *self;
        int item;
        ~StartingFlag()
        {
            if (life && self->m_nextUpStartingFor == item)
                self->m_nextUpStartingFor = -1;
        }
    } flag{life, this, m_nextUpStartingFor};
    try {
        const bool goOn = co_await checkStillWatching();
        // The ticket is tested first, because a destroyed object also yields false and its members
        // must not be read.
        if (!life || !goOn)
            co_return;
        PlaybackManager &manager = m_manager;
        // A countdown that ran out stands for the item's end (a group
        // watching together takes it as the end only once the item ended
        // here); a press asks for the next item.
        co_await manager.nextInQueue(byCountdown ? TransportOrigin::itemEnd : TransportOrigin::user);
    } catch (const std::exception &error) {
        qCWarning(lcPlayerPrompts) << "the next item did not start:" << error.what();
    }
}

// Cancel leaves the player, while nextUpDismiss() only removes the card and lets the current item
// play on.
void PlayerPrompts::nextUpCancel()
{
    suppressBack(kBackAfterPromptMs);
    m_nextUpDismissed = true;
    hideNextUp();
    exitPlayback();
}

void PlayerPrompts::nextUpDismiss()
{
    suppressBack(kBackAfterPromptMs);
    m_nextUpDismissed = true;
    hideNextUp();
    // After an end it held, nothing else ends the session.
    m_manager.releaseNextUpHold();
}

// A countdown that ends after the card was hidden is ignored. Without autoplay, running out counts
// as cancel and ends playback.
void PlayerPrompts::nextUpCountdownComplete()
{
    if (!m_nextUpVisible)
        return;
    if (m_preferences->get(PreferenceDeclarations::autoplayNextEpisode))
        startNextUpOnce(true);
    else
        nextUpCancel();
}

// ---- still watching ----------------------------------------------------------------

QCoro::Task<bool> PlayerPrompts::checkStillWatching()
{
    const std::optional<int> threshold =
        prompts::stillWatchingThreshold(m_preferences->get(PreferenceDeclarations::stillWatchingBehavior));
    // With a threshold of 3 and two counted items the next one starts unasked; at three the
    // question comes up.
    if (!threshold || m_itemsSinceInteraction < *threshold)
        co_return true;
    const FlowTicket life = m_lifetime.join();
    PlaybackManager &manager = m_manager;
    co_await manager.pause();
    if (!life)
        co_return false;
    // Reset before the question is shown, so an answer from an earlier question cannot count for
    // this one.
    m_stillWatchingAnswer = -1;
    m_stillWatchingShown = true;
    publish();
    co_await awaitSignalOnce(this, &PlayerPrompts::stillWatchingAnswered);
    if (!life)
        co_return false;
    m_stillWatchingShown = false;
    publish();
    // Only 1 means yes; any other answer leaves the player and keeps the next item from starting.
    if (m_stillWatchingAnswer != 1) {
        exitPlayback();
        co_return false;
    }
    m_itemsSinceInteraction = 0;
    co_return true;
}

void PlayerPrompts::answerStillWatching(int answer)
{
    if (!m_stillWatchingShown)
        return;
    // Stored before the signal, since the waiting coroutine reads it when it resumes.
    m_stillWatchingAnswer = answer;
    emit stillWatchingAnswered();
}

// ---- skip prompt ---------------------------------------------------------------------

void PlayerPrompts::skipSegment()
{
    // Skipping counts as a sign of the viewer, so the still-watching count starts over.
    m_itemsSinceInteraction = 0;
    bool outro = m_activeSegment && m_activeSegment->type == MediaSegmentType::outro;
    // With no prompt active the segment under the current position decides whether this is an
    // outro.
    if (!m_activeSegment && m_segments) {
        const std::optional<MediaSegment> current = m_segments->currentSegment();
        outro = current && current->type == MediaSegmentType::outro;
    }
    if (outro) {
        // Sent before the choices below, so the item is reported as watched whether the card
        // appears, playback ends or the seek goes on.
        if (const std::optional<QueueEntry> entry = m_manager.currentItem(); entry && !entry->id().isEmpty())
            emit currentItemWatched();
        if (m_preferences->get(PreferenceDeclarations::replaceSkipOutroWithNextUp) && shouldShowNextUp()) {
            if (m_skipTarget)
                seekDirect(m_skipTarget->count());
            presentNextUp();
            return;
        }
        if (!hasDistinctNextItem()) {
            exitPlayback();
            return;
        }
    }
    // Reached by segments other than an outro, and by an outro that has a next item but gets no
    // card.
    if (m_skipTarget)
        seekDirect(m_skipTarget->count());
    resetSkipAutoHide();
    m_activeSegment.reset();
    m_skipTarget.reset();
    publish();
    emit seekBarControlsRequested();
}

void PlayerPrompts::dismissSkipSegment()
{
    suppressBack(kBackAfterPromptMs);
    clearSkipSegment();
}

void PlayerPrompts::clearSkipSegment()
{
    resetSkipAutoHide();
    m_activeSegment.reset();
    m_skipTarget.reset();
    publish();
}

void PlayerPrompts::scheduleSkipAutoHide()
{
    // Comes before the setting is read, so a setting without a time leaves both flags false and
    // the prompt stays until its segment is cleared.
    resetSkipAutoHide();
    qint64 ms = 0;
    switch (m_preferences->get(PreferenceDeclarations::mediaSegmentAutoHide)) {
    case pref::MediaSegmentAutoHide::s5: ms = 5000; break;
    case pref::MediaSegmentAutoHide::s10: ms = 10000; break;
    default: return;
    }
    // Both flags true still show the prompt. When the time runs out only m_skipRevealed drops: the
    // prompt disappears, but the segment and its target stay, so skipSegment() still works.
    m_skipAutoHidden = true;
    m_skipRevealed = true;
    m_skipTimer = m_clock->singleShot(std::chrono::milliseconds(ms), [this] {
        m_skipTimer.reset();
        if (!m_activeSegment)
            return;
        m_skipRevealed = false;
        publish();
    });
}

void PlayerPrompts::resetSkipAutoHide()
{
    m_skipTimer.reset();
    m_skipAutoHidden = false;
    m_skipRevealed = false;
}

// ---- suppression ------------------------------------------------------------------------

void PlayerPrompts::suppressSeekPrompts(bool dismissVisible, qint64 durationMs)
{
    const qint64 end = m_clock->elapsedMs() + durationMs;
    // The deadline is only ever extended: with one at 5,000 ms, a call at 4,000 ms for 500 ms
    // changes nothing, while one for 2,000 ms moves it to 6,000.
    if (!m_suppressedUntil || end > *m_suppressedUntil)
        m_suppressedUntil = end;
    if (!dismissVisible)
        return;
    if (m_activeSegment)
        clearSkipSegment();
    if (m_nextUpVisible) {
        // m_nextUpDismissed is not set, so the card may return once the deadline has passed and
        // the position is near the end again.
        m_nextUpVisible = false;
        m_nextUpItem.reset();
        publish();
        m_manager.releaseNextUpHold();
    }
}

// The deadline itself is already outside: at exactly that time prompts are allowed again.
bool PlayerPrompts::seekPromptsSuppressed() const
{
    return m_suppressedUntil && m_clock->elapsedMs() < *m_suppressedUntil;
}

} // namespace tarvo
