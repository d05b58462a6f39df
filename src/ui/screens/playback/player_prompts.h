#pragma once

#include "data/models/media_segment.h"
#include "playback_core/queue_entry.h"
#include "preference/preference_enum_types.h"
#include "ui/screens/playback/player_focus.h"
#include "util/models/property_notifier.h"

#include <async_support/flow_guard.h>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class MediaSegmentService;
class Clock;
class PlaybackManager;
class PlayerItemServices;
class PlayerScreenFacts;
class PlayerSegmentSource;
class UserPreferences;

namespace prompts {
// ":07" below a minute, else "1:15"; negative counts read ":00".
QString countdownClock(qint64 seconds);
// Whole seconds left of a countdown whose controller stands at `progress` (0..1).
qint64 countdownSecondsLeft(qint64 countdownMs, double progress);
// The skip prompt's figures at a position inside a segment.
struct SkipFigures {
    double remainingFraction = 0;
    qint64 secondsLeft = 0;
};
SkipFigures skipFigures(std::chrono::microseconds start, std::chrono::microseconds end,
                        std::chrono::microseconds position);
// 2, 3, 5 or 8 items; none when the prompt is off.
std::optional<int> stillWatchingThreshold(pref::StillWatchingBehavior behavior);
} // namespace prompts

// The skip-segment prompt, the next-up offer and the still-watching question
// of the video player: what to show at each position, and what the prompts'
// buttons do. Views draw the published state and call the actions; what the
// prompts ask of the screen around them, they ask by signals.
class PlayerPrompts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by VideoPlayerState")

    // The skip prompt: present while a segment is offered; shown unless its
    // time under auto-hide ran out.
    Q_PROPERTY(bool skipPromptShown READ skipPromptShown NOTIFY skipPromptChanged)
    Q_PROPERTY(QString skipLabel READ skipLabel NOTIFY skipPromptChanged)
    Q_PROPERTY(qint64 segmentStartMs READ segmentStartMs NOTIFY skipPromptChanged)
    Q_PROPERTY(qint64 segmentEndMs READ segmentEndMs NOTIFY skipPromptChanged)
    // The prompt's countdown at the playback position: the fraction of the
    // segment left, its whole seconds and "Ends in 1:30".
    Q_PROPERTY(double skipProgress READ skipProgress NOTIFY skipProgressChanged)
    Q_PROPERTY(qint64 skipSeconds READ skipSeconds NOTIFY skipSecondsChanged)
    Q_PROPERTY(QString skipEndsIn READ skipEndsIn NOTIFY skipEndsInChanged)
    Q_PROPERTY(bool nextUpVisible READ nextUpVisible NOTIFY nextUpChanged)
    Q_PROPERTY(QString nextUpName READ nextUpName NOTIFY nextUpChanged)
    Q_PROPERTY(QString nextUpCode READ nextUpCode NOTIFY nextUpChanged)
    Q_PROPERTY(QString nextUpImage READ nextUpImage NOTIFY nextUpChanged)
    // The items whose anime markers the card and the prompt show.
    Q_PROPERTY(QString nextUpItemId READ nextUpItemId NOTIFY nextUpChanged)
    Q_PROPERTY(QString nextUpSeriesId READ nextUpSeriesId NOTIFY nextUpChanged)
    Q_PROPERTY(QString skipItemId READ skipItemId NOTIFY skipPromptChanged)
    Q_PROPERTY(QString skipSeriesId READ skipSeriesId NOTIFY skipPromptChanged)
    Q_PROPERTY(bool nextUpMinimal READ nextUpMinimal NOTIFY nextUpChanged)
    Q_PROPERTY(qint64 nextUpCountdownMs READ nextUpCountdownMs NOTIFY nextUpChanged)
    // Bumped for every presentation: the card restarts its countdown.
    Q_PROPERTY(int nextUpGeneration READ nextUpGeneration NOTIFY nextUpChanged)
    Q_PROPERTY(bool stillWatchingShown READ stillWatchingShown NOTIFY stillWatchingShownChanged)
    // The preference of the countdown elements: "progressBar", "timer", "both", "none".
    Q_PROPERTY(QString countdownStyle READ countdownStyle NOTIFY countdownStyleChanged)

public:
    static constexpr qint64 kBackAfterPromptMs = 500;
    static constexpr qint64 kDefaultSuppressMs = 1200;

    // items: the entries' servers (the next-up card's artwork; none: no
    // artwork); segments: the verdicts of each new item; screen: the layout
    // and whether the seek bar is dragged. Both outlive the prompts.
    PlayerPrompts(PlaybackManager &manager, std::shared_ptr<UserPreferences> preferences,
                  std::shared_ptr<Clock> clock, std::shared_ptr<PlayerItemServices> items,
                  PlayerSegmentSource &segments, const PlayerScreenFacts &screen, QObject *parent = nullptr);
    ~PlayerPrompts() override;

    bool skipPromptShown() const;
    bool skipPromptPresent() const { return m_activeSegment.has_value(); }
    QString skipLabel() const;
    qint64 segmentStartMs() const;
    qint64 segmentEndMs() const;
    double skipProgress() const { return skipRemaining(m_positionMs); }
    qint64 skipSeconds() const { return skipSecondsLeft(m_positionMs); }
    QString skipEndsIn() const { return skipEndsInText(m_positionMs); }
    std::optional<MediaSegment> activeSegment() const { return m_activeSegment; }
    std::optional<std::chrono::milliseconds> skipTarget() const { return m_skipTarget; }
    bool nextUpVisible() const { return m_nextUpVisible; }
    QString nextUpName() const;
    QString nextUpCode() const;
    QString nextUpImage() const { return m_nextUpImage.value_or(QString()); }
    QString nextUpItemId() const { return m_nextUpItem ? m_nextUpItem->id() : QString(); }
    QString nextUpSeriesId() const { return m_nextUpItem ? m_nextUpItem->seriesId() : QString(); }
    QString skipItemId() const;
    QString skipSeriesId() const;
    bool nextUpMinimal() const;
    qint64 nextUpCountdownMs() const;
    int nextUpGeneration() const { return m_nextUpGeneration; }
    bool nextUpDismissed() const { return m_nextUpDismissed; }
    bool stillWatchingShown() const { return m_stillWatchingShown; }
    QString countdownStyle() const;
    int itemsSinceInteraction() const { return m_itemsSinceInteraction; }
    MediaSegmentService *segmentService() const { return m_segments.get(); }

    // A new current entry: new segments, the next-up state cleared, and one
    // more item without interaction (a pre-roll or the same entry again
    // does not count).
    void itemChanged();
    // One position update of the item.
    void positionUpdate(qint64 positionMs);
    // Every position the player reports (also while the bar is dragged): the
    // prompt's countdown follows it.
    void setPosition(qint64 positionMs);
    // Play and pause toggles, seeks and committed scrubs.
    void noteInteraction() { m_itemsSinceInteraction = 0; }

    bool shouldShowNextUp() const;
    std::optional<QueueEntry> nextUpCandidate() const;
    bool hasDistinctNextItem() const;
    static bool isEligibleNextEntry(const QueueEntry &entry);

    void suppressSeekPrompts(bool dismissVisible = true, qint64 durationMs = kDefaultSuppressMs);
    bool seekPromptsSuppressed() const;

    // The prompts' buttons (and keys).
    Q_INVOKABLE void skipSegment();
    Q_INVOKABLE void dismissSkipSegment();
    Q_INVOKABLE void nextUpPlay();
    Q_INVOKABLE void nextUpCancel();
    Q_INVOKABLE void nextUpDismiss();
    // The card's countdown ran out: play or cancel by the autoplay setting.
    Q_INVOKABLE void nextUpCountdownComplete();
    // The countdown texts of the overlays: "Ends in :07".
    Q_INVOKABLE QString endsInText(qint64 countdownMs, double progress) const;
    Q_INVOKABLE qint64 countdownSeconds(qint64 countdownMs, double progress) const
    {
        return prompts::countdownSecondsLeft(countdownMs, progress);
    }
    // The skip prompt's figures at a playback position.
    Q_INVOKABLE double skipRemaining(qint64 positionMs) const;
    Q_INVOKABLE qint64 skipSecondsLeft(qint64 positionMs) const;
    Q_INVOKABLE QString skipEndsInText(qint64 positionMs) const;

    // The still-watching dialog: 1 continue, 0 stop, -1 closed without an answer.
    Q_INVOKABLE void answerStillWatching(int answer);

    // True when playback may move on; asks the viewer when the count is due.
    QCoro::Task<bool> checkStillWatching();

signals:
    void skipPromptChanged();
    void skipProgressChanged();
    void skipSecondsChanged();
    void skipEndsInChanged();
    void nextUpChanged();
    void stillWatchingShownChanged();
    void countdownStyleChanged();
    void stillWatchingAnswered();
    // A seek to the position that first ends a scrub in progress.
    void seekRequested(qint64 targetMs);
    void exitRequested();
    // Hide the controls and stop their auto-hide.
    void hideControlsRequested();
    // Show the controls with the focus on the seek bar.
    void seekBarControlsRequested();
    // Move the focus to a stop after the next frame.
    void focusRequested(tarvo::PlayerFocus target);
    // Back is ignored for that long.
    void backSuppressRequested(qint64 ms);
    // The viewer skipped the current item's outro: it counts as watched.
    void currentItemWatched();

private:
    void checkSegments(qint64 positionMs);
    void checkNextUp(qint64 positionMs);
    void presentNextUp();
    void hideNextUp();
    void clearSkipSegment();
    void scheduleSkipAutoHide();
    void resetSkipAutoHide();
    void seekDirect(qint64 ms) { emit seekRequested(ms); }
    void exitPlayback() { emit exitRequested(); }
    void suppressBack(qint64 ms) { emit backSuppressRequested(ms); }
    std::optional<QString> nextUpArtwork(const QueueEntry &entry) const;
    bool currentIsPreroll() const;
    // `byCountdown`: the card's countdown ran out, no key was pressed.
    void startNextUpOnce(bool byCountdown);
    QCoro::Task<void> startNextUp(bool byCountdown);
    void publish() { m_notifier.publish(); }

    PlaybackManager &m_manager;
    std::shared_ptr<UserPreferences> m_preferences;
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<PlayerItemServices> m_items;
    PlayerSegmentSource &m_segmentSource;
    const PlayerScreenFacts &m_screen;
    std::shared_ptr<MediaSegmentService> m_segments;

    std::optional<MediaSegment> m_activeSegment;
    std::optional<std::chrono::milliseconds> m_skipTarget;
    bool m_skipAutoHidden = false;
    bool m_skipRevealed = false;
    std::shared_ptr<void> m_skipTimer;
    bool m_nextUpVisible = false;
    std::optional<QueueEntry> m_nextUpItem;
    std::optional<QString> m_nextUpImage;
    int m_nextUpGeneration = 0;
    bool m_nextUpDismissed = false;
    // Counts the items (itemChanged calls); the item whose Play Next is
    // starting the next one, -1 when none is.
    int m_itemSerial = 0;
    int m_nextUpStartingFor = -1;
    int m_itemsSinceInteraction = 0;
    QString m_lastCountedItem;
    std::optional<qint64> m_suppressedUntil;
    qint64 m_positionMs = 0;
    bool m_stillWatchingShown = false;
    int m_stillWatchingAnswer = -1;

    PropertyNotifier m_notifier{this};
    FlowGeneration m_lifetime;
};

} // namespace tarvo
