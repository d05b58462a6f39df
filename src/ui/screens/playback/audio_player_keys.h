#pragma once

#include "util/focus/dpad_keys.h"
#include "util/models/property_notifier.h"

#include <QObject>

#include <functional>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class AudioPlayerState;
class PlaybackManager;

// The music player's wide layout keys and the focus they move: the area (the
// favourite, the view tabs, the panel below them, the progress bar, the
// transport row), the transport button, the queue row, the lyric line and
// the tab. It answers the keys; the player runs the actions they lead to.
class AudioPlayerKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by AudioPlayerState")

    Q_PROPERTY(FocusArea focusArea READ focusArea NOTIFY focusAreaChanged)
    Q_PROPERTY(int transportIndex READ transportIndex NOTIFY transportIndexChanged)
    Q_PROPERTY(int queueFocusRow READ queueFocusRow NOTIFY queueFocusRowChanged)
    Q_PROPERTY(int lyricCursor READ lyricCursor NOTIFY lyricCursorChanged)
    Q_PROPERTY(int tabIndex READ tabIndex NOTIFY tabIndexChanged)
    Q_PROPERTY(bool lyricsTabShown READ lyricsTabShown NOTIFY lyricsTabShownChanged)

public:
    enum class FocusArea { Favorite, ViewTabs, PanelBody, Progress, Transport };
    Q_ENUM(FocusArea)

    static constexpr qint64 kProgressStepMs = 10'000;

    // The keys decide; the player runs the actions they lead to, over its
    // manager's queue, and `changed` tells the player's own properties anew.
    AudioPlayerKeys(AudioPlayerState &player, PlaybackManager &manager, std::function<void()> changed);

    FocusArea focusArea() const { return m_area; }
    int transportIndex() const { return m_transportIndex; }
    int queueFocusIndex() const { return m_queueFocus; }
    int queueFocusRow() const;
    int lyricCursor() const { return m_lyricCursor; }
    int tabIndex() const { return m_tabIndex; }
    bool lyricsTabShown() const;

    // True when handled.
    Q_INVOKABLE bool handleKeyEvent(QObject *keyEvent);
    bool handleKey(const DpadKeyInput &input);
    Q_INVOKABLE void selectTab(int tab);

    // The player's own moments: its start, a new queue, loaded lyrics, a
    // row played by pointer.
    void start();
    void queueChanged();
    void lyricsLoaded();
    void setQueueFocus(int index);
    // A back press in the panel returns to the tabs; true when it did.
    bool leavePanel();

    void startNotifier() { m_notifier.start(); }
    void publishOwn() { m_notifier.publish(); }

signals:
    void focusAreaChanged();
    void transportIndexChanged();
    void queueFocusRowChanged();
    void lyricCursorChanged();
    void tabIndexChanged();
    void lyricsTabShownChanged();
    // The queue list should bring the row into view (animated or at once).
    void queueScrollRequested(int row, bool animated);
    // The lyric cursor list should bring the line into view.
    void lyricCursorScrollRequested(int line);

private:
    void setArea(FocusArea area);
    void moveVertical(int step);
    void moveHorizontal(int step);
    void activateArea();
    void enterPanel();
    void runTransport(int index);
    void setLyricCursor(int line);
    int tabCount() const;
    void publish();

    AudioPlayerState &m_player;
    PlaybackManager &m_manager;
    std::function<void()> m_changed;
    FocusArea m_area = FocusArea::Transport;
    int m_transportIndex = 2;
    int m_queueFocus = 0;
    int m_lyricCursor = 0;
    int m_tabIndex = 0;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
