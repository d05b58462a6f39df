#pragma once

// A game on a native core, for QML: the session's preparation view and
// failure hints, the picture's frames and aspect, the keyboard and desktop
// gamepads turned into player 1's RetroPad mask (Start pulses on release,
// held 1.5 s it opens the menu), and the in-game menu with its exit
// confirmation, the emulator settings list and its value picker.

#include "playback/games/game_host_records.h"
#include "ui/screens/games/controller_mapping_state.h"
#include "ui/screens/games/games_screen_model.h"
#include "ui/screens/games/games_screen_services.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

class Timer;
struct GamepadEvent;
enum class GamepadButton;

namespace games {
class NativeGameSession;
} // namespace games

class NativeGamePlayerScreenModel : public GamesScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool preparing READ preparing NOTIFY changed)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString fatalError READ fatalError NOTIFY changed)
    Q_PROPERTY(QString failureHint READ failureHint NOTIFY changed)
    Q_PROPERTY(QString failureFooter READ failureFooter NOTIFY changed)
    Q_PROPERTY(bool settingsOffered READ settingsOffered NOTIFY changed)
    Q_PROPERTY(double aspect READ aspect NOTIFY changed)
    Q_PROPERTY(QString coreMessage READ coreMessage NOTIFY changed)
    Q_PROPERTY(QObject *frames READ frames NOTIFY changed)
    Q_PROPERTY(bool menuOpen READ menuOpen NOTIFY changed)
    Q_PROPERTY(Layer layer READ layer NOTIFY changed)
    Q_PROPERTY(QString menuTitle READ menuTitle NOTIFY changed)
    Q_PROPERTY(QString menuText READ menuText NOTIFY changed)
    Q_PROPERTY(QStringList rows READ rows NOTIFY changed)
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY changed)
    Q_PROPERTY(int destructiveRow READ destructiveRow NOTIFY changed)
    Q_PROPERTY(int checkedRow READ checkedRow NOTIFY changed)
    Q_PROPERTY(bool holdShown READ holdShown NOTIFY changed)
    Q_PROPERTY(int holdMilliseconds READ holdMilliseconds CONSTANT)
    Q_PROPERTY(NativeControllerMappingScreenState *mapping READ mapping NOTIFY mappingChanged)

public:
    enum Layer { Main, ExitConfirm, Settings, Picker, Mapping };
    Q_ENUM(Layer)

    static constexpr std::chrono::milliseconds kStartHold{1500};
    static constexpr int kStart = 3;
    static constexpr int kSelect = 2;

    explicit NativeGamePlayerScreenModel(QObject *parent = nullptr);
    NativeGamePlayerScreenModel(GamesScreenServices *services, QObject *parent = nullptr);
    ~NativeGamePlayerScreenModel() override;

    bool preparing() const;
    bool running() const;
    QString status() const;
    double progress() const;
    QString fatalError() const;
    QString failureHint() const;
    QString failureFooter() const;
    bool settingsOffered() const;
    double aspect() const;
    QString coreMessage() const;
    QObject *frames() const;
    bool menuOpen() const { return m_menuOpen; }
    Layer layer() const;
    QString menuTitle() const;
    QString menuText() const;
    QStringList rows() const;
    int selectedRow() const;
    int destructiveRow() const;
    int checkedRow() const;
    bool holdShown() const { return m_holdShown && !m_menuOpen; }
    int holdMilliseconds() const { return int(kStartHold.count()); }
    quint64 mask() const { return m_keyboardMask | m_padMask | m_analogMask; }
    games::NativeGameSession *session() const { return m_session.get(); }
    // The controller mapping page while it is open.
    NativeControllerMappingScreenState *mapping() const { return m_mapping.get(); }

    // A key of the page: whether it was handled. nativeVirtualKey tells the
    // right Shift (0xffe2) from the left.
    Q_INVOKABLE bool key(int key, bool pressed, bool autoRepeat, quint32 nativeVirtualKey = 0);
    // A desktop gamepad's normalised event.
    void gamepadEvent(const GamepadEvent &event);
    // The menu button, Escape, the back request, the host's menu press.
    Q_INVOKABLE void toggleMenu();
    Q_INVOKABLE void nav(const QString &action);
    Q_INVOKABLE void tapRow(int row);
    Q_INVOKABLE void back();
    // The failure view.
    Q_INVOKABLE void backOut();
    Q_INVOKABLE void retry();
    // "Emulator settings" of the failure view: the core's settings screen.
    Q_INVOKABLE void openCoreSettingsRequested();
    // The app was hidden or shown.
    void applicationActive(bool active);

signals:
    void changed();
    // The player is done: the page leaves the router.
    void leave();
    void mappingChanged();
    // Opens the emulator core settings screen for the core.
    void openCoreSettings(const QString &coreId, const QString &serverCore);

protected:
    void begin(const QVariantMap &args) override;

private:
    struct Action {
        QString label;
        void (NativeGamePlayerScreenModel::*run)() = nullptr;
        bool destructive = false;
    };
    QList<Action> actions() const;
    QList<Action> mainActions() const;
    void showMessage(const QString &text) const;
    void sendMask();
    void onStartButton(bool pressed);
    void onHostButton(int index, bool pressed);
    std::optional<quint64> bitForGamepadButton(const QString &padId, GamepadButton button) const;
    void setStickBits(quint64 negativeBit, quint64 positiveBit, double value);
    void setTriggerBit(const QString &padId, GamepadButton trigger, quint64 defaultBit, double value);
    void openMenu();
    void closeMenu();
    void moveSelection(int step);
    void changeValue(int step);
    void confirm();
    void pressButton(int index);

    void resumeAction();
    void pressStartAction() { pressButton(kStart); }
    void pressSelectAction() { pressButton(kSelect); }
    void saveStateAction();
    void loadStateAction();
    void fastForwardAction();
    void restartAction();
    void openSettingsAction();
    void resetSettingsAction();
    void openMappingAction();
    void closeMapping();
    void updateMappingInputs();
    // A RetroPad press for the mapping page; whether it went there.
    bool toMapping(int retroPadId, bool pressed);
    void requestExit();
    void cancelExitConfirmation();
    void saveAndExitAction();
    void exitAction();

    QCoro::Task<void> saveStateFlow();
    QCoro::Task<void> loadStateFlow();
    QCoro::Task<void> restartFlow();
    QCoro::Task<void> openSettingsFlow();
    QCoro::Task<void> resetFlow();
    QCoro::Task<void> saveAndExitFlow();
    QCoro::Task<void> persistOptions();
    void applyOption(int option, const QString &value);

    class MappingHost;
    std::unique_ptr<MappingHost> m_mappingHost;
    std::unique_ptr<NativeControllerMappingScreenState> m_mapping;
    int m_mainRowBeforeMapping = 0;
    std::unique_ptr<GamePlayTakeover> m_takeover;
    std::unique_ptr<games::NativeGameSession> m_session;
    std::unique_ptr<Timer> m_holdTimer;
    QString m_name;
    quint64 m_keyboardMask = 0;
    quint64 m_padMask = 0;
    quint64 m_analogMask = 0;
    QHash<QString, quint64> m_triggerBits; // "<pad>|<trigger>"
    bool m_holdShown = false;
    bool m_startUsedUp = false;
    bool m_menuOpen = false;
    bool m_settingsOpen = false;
    bool m_exitConfirm = false;
    std::optional<int> m_pickerOption;
    int m_mainRow = 0;
    int m_settingsRow = 0;
    int m_pickerRow = 0;
    int m_fastForward = 1;
    QList<games::GameCoreOption> m_options;
    bool m_subscribed = false;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
