#pragma once

// What the games screens take from the composition root: the signed-in
// server's games client, the preferences, the clock, the native-or-web
// decision, the retro artwork gate, the retro artwork transport and data
// source of a page, and the page's message line.

#include <qml_singletons/qml_singletons.h>

#include <QCoroTask>
#include <QObject>
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class ArtworkCancel;
class Clock;
class GamepadEventSource;
class UserPreferences;

class GamesApi;

namespace games {
class GameBackendDecision;
class NativeGameSession;
struct NativeGameRequest;
class GamesSource;
class RetroArtworkActivityGate;
class RetroArtworkDataSource;
class RetroArtworkTransport;
} // namespace games

// What a game player holds while it is open: the retro artwork gate shut
// (decoded images let go of), the system UI immersive (landscape only but on
// TV), text input detached, the screensaver held off, the application's
// gamepad navigation suspended and the game's audio exclusive. Gone, it lets
// go of whatever it still holds.
class GamePlayTakeover {
public:
    virtual ~GamePlayTakeover() = default;
    // The system UI as it was, at the start of an exit.
    virtual void restoreSystemUi() {}
    // The screensaver's hold alone, at the end of an exit.
    virtual void releaseScreensaver() = 0;
    // The artwork gate alone, when the game cannot start.
    virtual void releaseArtwork() = 0;
};

// A games page's own retro artwork transport (the signed-in server only)
// and, when asked for, its data source; both none without a signed-in server.
struct RetroArtworkParts {
    std::shared_ptr<games::RetroArtworkTransport> transport;
    std::shared_ptr<games::RetroArtworkDataSource> source;
    QString serverIdentity; // of the server's base address, as artwork sources name it
};

class GamesScreenServices : public QmlServices<GamesScreenServices> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QmlServices::QmlServices;

    // The signed-in server's games plugin; none without a signed-in server.
    std::function<std::shared_ptr<games::GamesSource>()> source;
    std::shared_ptr<UserPreferences> preferences;
    std::shared_ptr<Clock> clock;
    // Optional: without it no core counts as installed.
    std::shared_ptr<games::GameBackendDecision> backend;
    // Optional: without it artwork always loads.
    std::shared_ptr<games::RetroArtworkActivityGate> gate;
    // Optional: without it the pages show the plugin's thumbnails through the shared artwork loader.
    std::function<QCoro::Task<RetroArtworkParts>(bool withSource)> artwork;
    std::function<void(const QString &)> showMessage;
    // Optional: without it a game player takes nothing over. The callback
    // pauses the game when another player takes the audio.
    std::function<std::unique_ptr<GamePlayTakeover>(std::function<void()> pauseForAudio)> takeOverForGame;
    // Optional: the desktop's gamepads, as the web game player reads them.
    GamepadEventSource *gamepads = nullptr;
    // Optional: whether a certificate the web game player met is the one the
    // user confirmed for that server.
    std::function<bool(const QUrl &, const QByteArray &derCertificate)> confirmedCertificate;
    // Optional: a natively played game's session on a game host of its own,
    // over the signed-in server's games client (none: the player says the
    // server has no games).
    std::function<std::unique_ptr<games::NativeGameSession>(const games::NativeGameRequest &)> nativeGame;
    // Optional: brings a thumbnail address into the disk cache the plain
    // posters load from (a server without artwork manifests fetches the
    // games around the focus ahead); without it nothing is fetched ahead.
    std::function<QCoro::Task<void>(QString address, std::shared_ptr<ArtworkCancel> cancel)> fetchThumbnail;
};

// While a games page lives: whether its artwork may load (the gate is open,
// or there is no gate), and a call whenever that may have changed.
class ArtworkGateWatch {
public:
    ArtworkGateWatch() = default;
    ArtworkGateWatch(const ArtworkGateWatch &) = delete;
    ArtworkGateWatch &operator=(const ArtworkGateWatch &) = delete;
    ~ArtworkGateWatch();
    void watch(std::shared_ptr<games::RetroArtworkActivityGate> gate, std::function<void()> changed);
    bool open() const;

private:
    std::shared_ptr<games::RetroArtworkActivityGate> m_gate;
    int m_listener = -1;
};

// "#rrggbb" of gameFallbackColor.
QString gameFallbackColorName(const QString &key);

} // namespace tarvo
