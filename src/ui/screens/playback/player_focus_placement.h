#pragma once

#include "ui/screens/playback/player_focus.h"

#include <async_support/flow_guard.h>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace tarvo {

class Clock;
class PlayerPage;

// Where the player screen's focus is and where the screen wants it: the
// view tells which stop holds the focus (setFocusedTarget) and carries out
// the moves asked of it (focusRequested). A move to a control that may not
// be drawn yet is asked again after the next frame and every 50 ms, at most
// eight times, while it is still wanted; the viewer's own moves win over it.
class PlayerFocusPlacement : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of VideoPlayerState")

    Q_PROPERTY(tarvo::PlayerFocus focusedTarget READ focusedTarget NOTIFY focusedTargetChanged)
    Q_PROPERTY(int focusedButton READ focusedButton NOTIFY focusedTargetChanged)

public:
    static constexpr qint64 kRetryMs = 50;
    static constexpr int kRetries = 8;

    PlayerFocusPlacement(std::shared_ptr<PlayerPage> page, std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    ~PlayerFocusPlacement() override;

    PlayerFocus focusedTarget() const { return m_focused.target; }
    int focusedButton() const { return m_focused.button; }
    const PlayerFocusStop &focused() const { return m_focused; }
    // The view tells which stop holds the focus (a secondary-row button
    // with its place in the row).
    Q_INVOKABLE void setFocusedTarget(tarvo::PlayerFocus target, int button = -1);

    // Asks the view once to move the focus to the stop.
    void request(PlayerFocus target, int button = -1);
    // Moves the focus after the next frame while stillWanted holds, again
    // until the target took it. Once the focus went to another control
    // meanwhile, the move is dropped.
    void requestWithRetry(PlayerFocus target, std::function<bool()> stillWanted);
    // The focus as it stands now, and whether it went to a control since
    // (the mark turns stale at every move). Focus that fell back to the
    // screen (its control was not drawn yet) is no move of the viewer's.
    FlowTicket mark() const { return m_moves.join(); }
    bool movedSince(const FlowTicket &mark) const;

signals:
    void focusedTargetChanged();
    // Move the focus to the stop (`button` the place in the secondary row,
    // -1 for the other stops).
    void focusRequested(tarvo::PlayerFocus target, int button);

private:
    void place(PlayerFocus target, std::function<bool()> stillWanted, int attempt, FlowTicket mark);

    std::shared_ptr<PlayerPage> m_page;
    std::shared_ptr<Clock> m_clock;
    PlayerFocusStop m_focused{PlayerFocus::Screen};
    FlowGeneration m_moves;
    std::shared_ptr<void> m_retryTimer;
    // Alive as long as the placement: a step after a frame checks it first.
    FlowGeneration m_lifetime;
};

} // namespace tarvo
