#pragma once

#include "data/models/trickplay_info.h"
#include "preference/preference_enum_types.h"
#include "ui/screens/playback/player_focus.h"
#include "util/focus/dpad_keys.h"
#include "util/models/property_notifier.h"

#include <async_support/flow_guard.h>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class PlaybackManager;
class UserPreferences;
enum class PlayerLayout;


// The seek bar of the player: the values it draws (position or scrub target,
// buffered mark, the six time slots, chapter marks, the hover position) and
// the scrub that turns drags and arrow presses on the TV bar into one
// committed seek. A commit keeps the bar on its target until the position has
// arrived (at most 2 s); each start, commit or direct seek makes the scrub's
// flow ticket stale, so an older commit neither resumes playback nor ends a
// newer scrub.
class SeekBarState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by VideoPlayerState")

    // The slider: all three move together with the position, duration and scrub.
    Q_PROPERTY(double maximum READ maximum NOTIFY valuesChanged)
    Q_PROPERTY(double value READ value NOTIFY valuesChanged)
    Q_PROPERTY(double buffered READ buffered NOTIFY valuesChanged)
    Q_PROPERTY(bool scrubbing READ isScrubbing NOTIFY scrubbingChanged)
    // The six time slot texts are computed from one position, so they move together.
    Q_PROPERTY(QString aboveLeft READ aboveLeft NOTIFY slotsChanged)
    Q_PROPERTY(QString aboveCenter READ aboveCenter NOTIFY slotsChanged)
    Q_PROPERTY(QString aboveRight READ aboveRight NOTIFY slotsChanged)
    Q_PROPERTY(QString belowLeft READ belowLeft NOTIFY slotsChanged)
    Q_PROPERTY(QString belowCenter READ belowCenter NOTIFY slotsChanged)
    Q_PROPERTY(QString belowRight READ belowRight NOTIFY slotsChanged)
    Q_PROPERTY(bool aboveShown READ aboveShown NOTIFY slotsChanged)
    // Chapter starts as fractions of the duration (empty when marks are off).
    Q_PROPERTY(QVariantList chapterMarks READ chapterMarks NOTIFY chapterMarksChanged)
    // -1 when nothing is under the mouse.
    Q_PROPERTY(qint64 hoverPositionMs READ hoverPositionMs NOTIFY hoverPositionChanged)
    // The position the preview above the bar is for; -1 for none.
    Q_PROPERTY(qint64 previewPositionMs READ previewPositionMs NOTIFY previewPositionChanged)
    // A scrub over thumbnails: the centre transport gives the middle to the preview.
    Q_PROPERTY(bool previewHoldsCentre READ previewHoldsCentre NOTIFY previewHoldsCentreChanged)

public:
    static constexpr qint64 kCommitArrivalMs = 2000;
    static constexpr qint64 kArrivalToleranceMs = 800;
    static constexpr qint64 kClockRefreshMs = 1000;
    // The thumb's radius: hover and marks map into the track between the ends.
    static constexpr double kThumbInset = 7;

    // layout: the screen's layout, which does not change while it is up.
    SeekBarState(PlaybackManager &manager, std::shared_ptr<UserPreferences> preferences,
                 std::shared_ptr<Clock> clock, PlayerLayout layout, QObject *parent = nullptr);
    ~SeekBarState() override;

    double maximum() const;
    double value() const;
    double buffered() const;
    bool isScrubbing() const { return m_isScrubbing; }
    QString aboveLeft() const { return slotText(0); }
    QString aboveCenter() const { return slotText(1); }
    QString aboveRight() const { return slotText(2); }
    QString belowLeft() const { return slotText(3); }
    QString belowCenter() const { return slotText(4); }
    QString belowRight() const { return slotText(5); }
    bool aboveShown() const;
    QVariantList chapterMarks() const { return m_chapterMarks; }
    qint64 hoverPositionMs() const { return m_hoverPosition.value_or(-1); }
    qint64 previewPositionMs() const;
    bool previewHoldsCentre() const { return m_isScrubbing && hasTrickplayPreview(); }

    std::optional<qint64> pendingTarget() const { return m_pendingTarget; }
    std::optional<qint64> lastTarget() const { return m_lastTarget; }
    double scrubPositionMs() const { return m_scrubPositionMs; }
    int generation() const { return int(m_scrubs.generation()); }
    bool pausedForScrub() const { return m_pausedForScrub; }
    bool wasPlayingBeforeScrub() const { return m_wasPlayingBeforeScrub; }

    // Thumbnails for the item (the trickplay loader sets them); none clears.
    void setTrickplayInfo(std::optional<TrickplayInfo> info);
    bool hasTrickplayPreview() const;
    bool pauseDuringScrub() const;

    // ---- the slider ---------------------------------------------------------
    Q_INVOKABLE void dragStarted(double valueMs);
    Q_INVOKABLE void dragMoved(double valueMs);
    Q_INVOKABLE void dragEnded(double valueMs);
    // Desktop hover at x over a track of the given width.
    Q_INVOKABLE void hoverAt(double x, double width);
    Q_INVOKABLE void clearHover();
    // The slider's value for a pointer at x over a track of the given width.
    Q_INVOKABLE double valueForTrackX(double x, double width) const
    {
        return double(durationForTrackX(qint64(maximum()), x, width));
    }
    // Where the thumb or a mark at a fraction of the bar sits on the track.
    Q_INVOKABLE static double trackX(double fraction, double width)
    {
        return kThumbInset + std::clamp(fraction, 0.0, 1.0) * std::max(width - 2 * kThumbInset, 0.0);
    }
    // The TV bar's own keys (key-down and repeat); a QML KeyEvent.
    Q_INVOKABLE bool handleTvKeyEvent(QObject *keyEvent);
    KeyResult handleTvKey(const DpadKeyInput &input);

    // ---- the scrub ----------------------------------------------------------
    void beginScrub();
    void accumulateScrub(qint64 targetMs, bool showControls = true);
    // Arrow steps: they add up from the pending target, not the position.
    void seekRelativeAccumulate(qint64 deltaMs);
    // One seek to the pending target; playback resumes once it has landed
    // when the scrub had paused it.
    void commitPendingScrub();
    // A play action while the scrub holds playback: commit and resume.
    void commitAndResume();
    // Any other seek of the screen abandons a scrub in progress first.
    void abandonScrub();

    // The time a pointer at x over a track of the given width stands for.
    static qint64 durationForTrackX(qint64 durationMs, double x, double width);
    // A slot's text: empty for none; clock texts read `now`.
    static QString timeSlotLabel(pref::PlaybackTimeSlot slot, qint64 durationMs, qint64 positionMs, bool use24Hour,
                                 double speed, const QDateTime &now);

signals:
    void valuesChanged();
    void scrubbingChanged();
    void slotsChanged();
    void chapterMarksChanged();
    void hoverPositionChanged();
    void previewPositionChanged();
    void previewHoldsCentreChanged();

    // What the seek bar asks of the screen that shows it: the display shown
    // (the focus on the bar, or left where it is), its hide timer started
    // again or held, play and pause toggled, the focus moved to a target, and
    // that a seek went out (the buffering mark holds back after it).
    void controlsWanted(bool focusSeekbar);
    void hideWanted();
    void hideHeld();
    void playPauseWanted();
    void focusWanted(tarvo::PlayerFocus target);
    void seekIssued();

private:
    qint64 durationMs() const;
    qint64 clampToDuration(qint64 ms) const;
    qint64 displayPositionMs() const;
    QString slotText(int index) const;
    PlayerLayout layout() const;
    void publish() { m_notifier.publish(); }
    void refreshClockSlots();
    void updateChapterMarks();
    QCoro::Task<void> commitScrubSeek(qint64 targetMs);
    void endCommit(const FlowTicket &scrub);

    PlaybackManager &m_manager;
    std::shared_ptr<UserPreferences> m_preferences;
    std::shared_ptr<Clock> m_clock;
    PlayerLayout m_layout;

    bool m_isScrubbing = false;
    double m_scrubPositionMs = 0;
    std::optional<qint64> m_pendingTarget;
    std::optional<qint64> m_lastTarget;
    FlowGeneration m_scrubs;
    bool m_wasPlayingBeforeScrub = false;
    bool m_pausedForScrub = false;
    std::optional<qint64> m_hoverPosition;
    std::optional<TrickplayInfo> m_trickplay;
    QVariantList m_chapterMarks;
    std::shared_ptr<void> m_clockTimer;
    // The arrival wait of the newest commit.
    std::shared_ptr<void> m_arrivalTimer;
    QMetaObject::Connection m_arrivalWatch;

    PropertyNotifier m_notifier{this};
    FlowGeneration m_lifetime;
};

} // namespace tarvo
