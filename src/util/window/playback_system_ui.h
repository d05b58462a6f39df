#pragma once

// What a full-screen game asks of the platform while it runs, and a layer of
// our own where the desktop has nothing to ask: the orientations the window
// may take (a desktop window does not rotate, so the request is kept and
// read back), the insets of the screen's safe area (none on a desktop, set
// by tests), and the text input a game takes away from the application's
// fields.

#include <QMarginsF>
#include <Qt>

namespace tarvo {

// The orientations the application asks for: all four unless a screen
// locks them.
class PreferredOrientations {
public:
    static constexpr Qt::ScreenOrientations kAll = Qt::PortraitOrientation | Qt::LandscapeOrientation
        | Qt::InvertedPortraitOrientation | Qt::InvertedLandscapeOrientation;
    static constexpr Qt::ScreenOrientations kLandscape = Qt::LandscapeOrientation | Qt::InvertedLandscapeOrientation;
    static Qt::ScreenOrientations current();
    static void set(Qt::ScreenOrientations orientations);
    static void resetForTesting();
};

// The parts of the window that system bars or cut-outs cover.
class SafeAreaInsets {
public:
    static QMarginsF current();
    static void setForTesting(const QMarginsF &insets);
};

// The system-UI mode of a game screen: immersive, and on a phone or desktop
// locked to landscape, until it is restored.
class GamePlaybackSystemUi {
public:
    // With immersive off nothing happens, whatever the lock says.
    static void enter(const void *owner, bool immersive, bool landscapeLock);
    // The immersive claim of `owner` let go and all four orientations allowed again.
    static void restore(const void *owner, bool immersive);
};

// No keyboard stays attached to a field of the application while a game
// takes the input: a text field holding the focus loses it, and the input
// method is hidden and let go of its field.
void detachTextInputForPlayback();

} // namespace tarvo
