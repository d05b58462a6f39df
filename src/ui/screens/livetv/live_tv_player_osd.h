#pragma once

// The channel player's information overlay and keys: the overlay shows on a
// zap, a key or the pointer and hides after a few seconds unless a chooser,
// a dialog or another page is in front; on TV its controls take the focus in
// order, and the arrow, page and OK keys zap, open the carousel, move along
// the controls or play and pause. A focus move that waits for the next frame
// gives way to any later move and to whatever covers the player by then (a
// dialog, the guide, the carousel, another page): the keys stay with it.

#include "util/models/property_notifier.h"

#include <async_support/flow_guard.h>

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvo {

class LiveTvPlayerState;
class Timer;

class LiveTvPlayerOsd : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of LiveTvPlayerState")

    Q_PROPERTY(bool infoVisible READ infoVisible NOTIFY infoVisibleChanged)

public:
    // The focusable controls of the TV layout.
    enum class Control { Root, Previous, Next, Last, PlayPause, Channels, Audio, Subtitle, Bitrate, Info, Retry };
    Q_ENUM(Control)

    static constexpr qint64 kHideMs = 5000;
    static constexpr qint64 kPhoneHideMs = 8000;

    explicit LiveTvPlayerOsd(LiveTvPlayerState &player);
    ~LiveTvPlayerOsd() override;

    bool infoVisible() const { return m_infoVisible; }
    // The controls of the TV layout that take focus, in order.
    QList<Control> channelFocusOrder() const;
    QList<Control> osdFocusOrder() const;
    Control focusedControl() const { return m_focused; }

    Q_INVOKABLE void showInfo();
    Q_INVOKABLE void hideInfo();
    Q_INVOKABLE void toggleInfo();
    // The pointer moved over the picture (the desktop shows the overlay).
    Q_INVOKABLE void pointerMoved();
    // The view reports which control holds focus (Root for none of them).
    Q_INVOKABLE void controlFocused(int control);
    // A key-down (repeat false) or key-repeat that no control took: whether
    // the player handled it. In a mirrored layout the controls run from the
    // right, so Left steps on along them and Right back.
    Q_INVOKABLE bool handleKey(int key, bool repeat, bool mirrored = false);
    // A dialog covers the player, from its opening until it has gone: the
    // overlay waits to hide until it closes, and no focus move waiting for a
    // frame takes the keys from it.
    Q_INVOKABLE void setDialogOpen(bool open);

    // The overlay shown or hidden with no focus move; its hide timer stopped
    // or started again; a focus move once the next frame drew, when no later
    // move came and nothing covers the player; a focus move now.
    void setInfoVisible(bool visible) { m_infoVisible = visible; }
    void stopHideTimer();
    void scheduleHide();
    void focusAfterFrame(Control control);
    void requestFocus(Control control);

    void startNotifier() { m_notifier.start(); }
    void publish() { m_notifier.publish(); }

signals:
    void infoVisibleChanged();
    // The view moves focus to the control (Root: the player itself).
    void focusRequested(tarvo::LiveTvPlayerOsd::Control control);

private:
    bool overlayInteractionActive() const;
    // A dialog, the guide, the carousel or another page holds the keys.
    bool playerCovered() const;
    void moveControlFocus(int delta);

    LiveTvPlayerState &m_player;
    bool m_infoVisible = true;
    Control m_focused = Control::Root;
    int m_controlFocusIndex = 0;
    bool m_dialogOpen = false;
    FlowGeneration m_focusMoves; // the latest focus move is the one that holds
    std::unique_ptr<Timer> m_hideTimer;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
