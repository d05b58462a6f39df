#pragma once

// One game on a native libretro core, from preparation to exit: the core and
// its files (ROM and BIOS downloaded under a temporary name, a ZIP ROM
// extracted once), the saved options and state, "load" and "start" on the
// game host, the host's events, the player's calls while it runs, and the
// exit that stores the state and the options (bounded in time) before the
// core stops. One preparation at a time: a FlowGeneration ticket per run.

#include "data/games/game_storage.h"
#include "data/games/native_controller_mapping.h"
#include "data/games/native_game_files.h"
#include "playback/games/game_host_records.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class GamesApi;
class Timer;

namespace games {

class GameBackendDecision;
class GameHostChannel;
class NativeControllers;
class NativeGamePlayer;

struct NativeGameRequest {
    QString libraryId;
    QString gameId;
    QString serverCore = QStringLiteral("nes");
    QString name;
    bool fresh = false;
    bool hardwareRendering = true;
};

class NativeGameSession : public QObject {
    Q_OBJECT
public:
    enum class Phase { preparing, running, failed, exiting };
    enum class OptionsOffer { unknown, yes, no };

    struct Collaborators {
        std::shared_ptr<GamesApi> api; // none: the server has no games plugin
        std::shared_ptr<GameBackendDecision> backend;
        std::optional<GameStorage> storage;
        std::shared_ptr<GameHostChannel> host;
        std::shared_ptr<Clock> clock;
        QString deviceId;
        // Optional: whether a core's support files are in place, and their install.
        std::function<bool(const QString &coreId)> supportFilesInstalled;
        std::function<QCoro::Task<void>(QString coreId, std::function<void(double)> progress)> installSupportFiles;
        // Optional: the connected desktop gamepads (id, name), in the input library's order.
        std::function<QList<std::pair<QString, QString>>()> gamepads;
    };

    // The exit's save of the state and options, and the stop after it.
    static constexpr std::chrono::milliseconds kExitSaveLimit{3000};
    static constexpr std::chrono::milliseconds kStopLimit{3000};

    NativeGameSession(NativeGameRequest request, Collaborators collaborators, QObject *parent = nullptr);
    ~NativeGameSession() override;

    const NativeGameRequest &request() const { return m_request; }
    std::optional<QString> coreId() const { return m_coreId; }
    Phase phase() const { return m_phase; }
    bool running() const { return m_phase == Phase::running; }
    bool exiting() const { return m_exiting; }
    QString status() const { return m_status; }
    // 0..1, or a negative number while indeterminate.
    double progress() const { return m_progress; }
    QString fatalError() const { return m_fatal; }
    OptionsOffer optionsOffer() const { return m_optionsOffer; }
    double aspect() const { return m_aspect; }
    QString coreMessage() const { return m_coreMessage; }
    bool optionsReadable() const { return m_optionsReadable; }
    bool hasGamesApi() const { return bool(m_api); }
    NativeGamePlayer *player() const { return m_player.get(); }
    // The options the core was loaded with (saved values over the defaults).
    QMap<QString, QString> loadedOptions() const { return m_loadedOptions; }

    // Starts (or, after a failure, restarts) the preparation.
    void prepare();
    void setFatalError(const QString &message);
    // Stores the state (unless the caller just stored it) and the options,
    // stops the core, then emits leave().
    QCoro::Task<void> exit(bool stateAlreadySaved = false);
    // Stops the core without saving, then emits leave().
    void backOut();
    // The app was hidden or shown, the audio was taken.
    void pause();
    void resume();

    // The calls of the running game; failures of the input calls are ignored.
    void sendMask(quint64 mask);
    void pulseButton(int index);
    // "saveState" and its store under the state key: whether a state was stored.
    // Server failures propagate.
    QCoro::Task<bool> persistState();
    // The saved state sent to the core: whether there was one.
    QCoro::Task<bool> loadSavedState();
    // Throws GameHostError.
    QCoro::Task<QList<GameCoreOption>> options();
    QCoro::Task<void> setOption(QString id, QString value);
    QCoro::Task<void> restartCore();
    void setFastForward(int factor);
    // Writes the entries as the game's options document (with the back-off
    // given); refused (DescribedError-free std::logic_error) when the saved
    // options were unreadable.
    QCoro::Task<void> writeOptions(OptionEntries entries, std::vector<std::chrono::milliseconds> backoff);

    QString stateKey() const;

    // The connected gamepads ("pad:" and the gamepad's id, its name or
    // "Gamepad " and its id), their saved mappings, the core's controller
    // types and button names; a device whose saved mapping could not be read
    // has none and is never written back.
    NativeControllers &controllers() const { return *m_controllers; }
    QList<NativeControllerDevice> remappableDevices() const;
    std::optional<NativeControllerMapping> mappingOf(const QString &deviceId) const;
    bool mappingReadable(const QString &deviceId) const;
    // Lists the pads and reads the mappings not known yet.
    QCoro::Task<void> refreshControllerMappings();

Q_SIGNALS:
    void changed();
    void leave();
    // Host events the player's input and menu answer.
    void menuPressed();
    void remotePressed(const QString &key);
    void buttonReported(int index, bool pressed);
    void controllersChanged();

private:
    // The connected gamepads as remappable devices, in the input library's order.
    QList<NativeControllerDevice> connectedDevices() const;
    QCoro::Task<void> runPreparation();
    QCoro::Task<void> stopWithin(std::chrono::milliseconds limit);
    QCoro::Task<void> storeOnExit(bool includeState);
    QCoro::Task<void> checkOptionsOffered();
    void onEvent(const QVariantMap &event);
    void fail(const QString &message);
    void stopNow();
    void setStatus(const QString &status, double progress);

    NativeGameRequest m_request;
    Collaborators m_c;
    std::shared_ptr<GamesApi> m_api;
    std::optional<QString> m_coreId;
    std::unique_ptr<NativeGamePlayer> m_player;
    Phase m_phase = Phase::preparing;
    bool m_exiting = false;
    // Nothing runs on the host until a game was sent to it.
    bool m_coreStopped = true;
    QString m_status;
    double m_progress = -1;
    QString m_fatal;
    OptionsOffer m_optionsOffer = OptionsOffer::unknown;
    double m_aspect = 4.0 / 3.0;
    QString m_coreMessage;
    std::unique_ptr<Timer> m_coreMessageTimer;
    bool m_optionsReadable = true;
    QMap<QString, QString> m_loadedOptions;
    std::unique_ptr<NativeControllers> m_controllers;
    FlowGeneration m_preparation;
    FlowGeneration m_lifetime;
};

} // namespace games
} // namespace tarvo
