#pragma once

#include "async_support/flow_guard.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include "data/models/item_records.h"

#include <memory>

namespace tarvo {

class AutoHdrSwitcher;
class HdrDisplayChannel;
class HdrOutput;
class HdrOverlayChannel;
class NativeHdrChannel;
class PlaybackManager;
class UserPreferences;

// The display's HDR mode while the player screen is up: switched on for HDR
// content as the setting asks (full screen only, where it says so) and off
// again for other content, one switching at a time; the engine's HDR output
// is told who presents it and renegotiates after the display switched. At
// the end only what this object switched on is switched off, and the overlay
// helper is hidden.
class PlayerHdrSwitching : public QObject {
    Q_OBJECT
public:
    struct Parts {
        PlaybackManager *manager = nullptr;
        std::shared_ptr<UserPreferences> preferences;
        // The engine's HDR output (none: the picture's reading is not used).
        HdrOutput *output = nullptr;
        // The native display and overlay helpers (absent when empty).
        std::shared_ptr<HdrDisplayChannel> display;
        std::shared_ptr<NativeHdrChannel> overlay;
        // Who presents the output (the screen); none: this object.
        const QObject *presenter = nullptr;
    };

    explicit PlayerHdrSwitching(Parts parts, QObject *parent = nullptr);
    // finish, if it was not called.
    ~PlayerHdrSwitching() override;

    // The screen leaves: the output forgets it as presenter, the overlay is
    // hidden and the display mode this object switched on goes back off.
    // Nothing is switched afterwards.
    void finish();

    // Full screen is one of the inputs; a change switches again.
    void setFullscreen(bool on);
    // Switches for the inputs of this moment (a request while one runs runs
    // once more afterwards).
    void sync();
    // No display switching runs or waits.
    bool idle() const { return !m_running; }

    // The media streams of the current stream, else of the current item.
    MediaStreamList currentMediaStreams() const;
    // HDR content by the item's video streams or the picture the engine
    // decodes (PQ or HLG); never a pre-roll.
    bool isHdrContent() const;
    bool nativeEngaged() const;
    // The native HDR window shows the video beneath transparent layers.
    bool videoShowsThrough() const;

signals:
    // The output's status or renegotiation moved.
    void outputChanged();

private:
    QCoro::Task<void> run();
    const QObject *presenter() const;

    Parts m_parts;
    QPointer<HdrOutput> m_output;
    std::shared_ptr<AutoHdrSwitcher> m_switcher;
    std::shared_ptr<HdrOverlayChannel> m_overlay;
    bool m_fullscreen = false;
    bool m_running = false;
    bool m_again = false;
    bool m_finished = false;
};

} // namespace tarvo
