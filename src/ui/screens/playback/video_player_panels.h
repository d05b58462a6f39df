#pragma once

#include <QObject>

#include <memory>

namespace tarvo {

class CastPicker;
class MpvPlayerBackend;
class OsdControls;
class PlaybackManager;
class PlaybackProfileDiagnostics;
class PlayerChangeRunner;
class PlayerFailureNotice;
class PlayerItemServices;
class PlayerPanels;
class PlayerPrompts;
class PlayerSessionFacts;
class SeekBarState;
class UserPreferences;
class VideoPlayerScreen;

// The video player's pickers and panels over the current entry, and the
// play-to picker of its cast button. It carries out what the panels ask: a
// chapter's seek (the prompts held back, the seek bar's drag given up), the
// display shown, a failure's words, the button row rebuilt when the cast and
// crew moved.
class VideoPlayerPanels : public QObject {
    Q_OBJECT
public:
    struct Parts {
        std::shared_ptr<UserPreferences> preferences;
        std::shared_ptr<PlayerItemServices> items;
        std::shared_ptr<const PlayerSessionFacts> session;
        std::shared_ptr<MpvPlayerBackend> mpvBackend;
        std::shared_ptr<PlaybackProfileDiagnostics> diagnostics;
        // The play-to picker (none: the cast button does nothing).
        std::shared_ptr<CastPicker> cast;
        PlayerChangeRunner *changes = nullptr;
        PlayerPrompts *prompts = nullptr;
        SeekBarState *seekBar = nullptr;
        PlayerFailureNotice *failures = nullptr;
        OsdControls *controls = nullptr;
    };

    // The screen, the manager and the parts outlive the panels.
    VideoPlayerPanels(VideoPlayerScreen &screen, PlaybackManager &manager, Parts parts, QObject *parent);
    ~VideoPlayerPanels() override;

    PlayerPanels *panels() const { return m_panels; }

    // The play-to picker with the current item, position, tracks and the queue from it on.
    void openCastPicker(QObject *screen);

signals:
    // A short message at the bottom of the screen.
    void messageRequested(const QString &text);

private:
    VideoPlayerScreen &m_screen;
    PlaybackManager &m_manager;
    Parts m_parts;
    PlayerPanels *m_panels = nullptr;
};

} // namespace tarvo
