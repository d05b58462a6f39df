#pragma once

#include <QCoroTask>
#include <QLoggingCategory>

#include <memory>

namespace tarvo {

class PlaybackManager;
class UserPreferences;

// The transport a player screen drives on the playback manager: play and
// pause, the previous and next entry, seeks kept within the item, the
// viewer's skip lengths and the speed. Each action runs on its own; a failure
// is logged under the screen's category.
class PlayerTransport {
public:
    using LogCategory = const QLoggingCategory &(*)();

    PlayerTransport(PlaybackManager &manager, std::shared_ptr<UserPreferences> preferences, LogCategory log);

    bool playing() const;
    qint64 positionMs() const;
    qint64 durationMs() const;

    void pause();
    void resume();
    // Pauses what plays, else resumes; true when it paused.
    bool togglePlay();
    void previous();
    void next();
    // From 0 to the duration, once that is known.
    void seekTo(qint64 ms);
    // Where a relative seek lands: from the position seeks step from (a seek
    // still under way counts), kept within 0 and the known duration.
    qint64 stepTarget(qint64 deltaMs) const;
    // The viewer's stored skip lengths.
    qint64 skipBackMs() const;
    qint64 skipForwardMs() const;
    void setSpeed(double speed);
    // Resumes, going back first by the viewer's unpause rewind (a failed
    // rewind still resumes). Safe to await past the screen: it keeps only the
    // manager, which outlives every screen.
    QCoro::Task<void> resumeWithRewind();

private:
    PlaybackManager &m_manager;
    std::shared_ptr<UserPreferences> m_preferences;
    LogCategory m_log;
};

} // namespace tarvo
