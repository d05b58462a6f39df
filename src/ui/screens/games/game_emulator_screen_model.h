#pragma once

// A game in the companion plugin's emulator web page, for QML: the session
// that prepares the page and stores its state and settings, the web view's
// channel, the in-game menu with its exit confirmation, the emulator
// settings panel and its choice picker, the start-and-select hold that opens
// the menu, the page's controller settings, and the routing of desktop
// gamepad buttons to the page or the menus; a back press runs the players'
// back sequence over what shows. The settings panel with its picker and the
// hold are parts of their own (`GameEmulatorSettings`, `GameMenuHold`). The
// view is thin: it shows these values and hands keys, taps and the web
// view's events here.

#include "data/games/emulator/emulator_page_bridge.h"
#include "ui/components/player/player_back_sequence.h"
#include "ui/screens/games/game_emulator_settings.h"
#include "ui/screens/games/game_menu_hold.h"
#include "ui/screens/games/games_screen_model.h"
#include "ui/screens/games/games_screen_services.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

class AppLocalizations;
class DesktopEmulatorGamepad;
class Timer;

namespace games {
class EmulatorPage;
class EmulatorPageChannel;
class EmulatorPageSession;
class GamesSource;
} // namespace games

class GameEmulatorScreenModel : public GamesScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // The phone form factor, set before the page starts.
    Q_PROPERTY(bool phone MEMBER m_phone NOTIFY changed)
    Q_PROPERTY(bool preparing READ preparing NOTIFY changed)
    Q_PROPERTY(QUrl playerUrl READ playerUrl NOTIFY changed)
    Q_PROPERTY(QStringList userScripts READ userScripts NOTIFY changed)
    Q_PROPERTY(QString pageShim READ pageShim CONSTANT)
    Q_PROPERTY(QString channelObjectName READ channelObjectName CONSTANT)
    Q_PROPERTY(QObject *pageChannel READ pageChannel CONSTANT)
    Q_PROPERTY(QString fatalError READ fatalError NOTIFY changed)
    Q_PROPERTY(bool exiting READ exiting NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(Layer layer READ layer NOTIFY changed)
    Q_PROPERTY(QVariantList menuRows READ menuRows NOTIFY changed)
    Q_PROPERTY(int menuIndex READ menuIndex NOTIFY changed)
    Q_PROPERTY(QVariantList settingsRows READ settingsRows NOTIFY changed)
    Q_PROPERTY(int settingsIndex READ settingsIndex NOTIFY changed)
    Q_PROPERTY(QString pickerTitle READ pickerTitle NOTIFY changed)
    Q_PROPERTY(QVariantList pickerRows READ pickerRows NOTIFY changed)
    Q_PROPERTY(int pickerIndex READ pickerIndex NOTIFY changed)
    Q_PROPERTY(bool comboActive READ comboActive NOTIFY changed)
    Q_PROPERTY(int holdMilliseconds READ holdMilliseconds CONSTANT)
    // The screen's safe area: the page takes only the left and right insets,
    // the menu button and the panels keep inside all four.
    Q_PROPERTY(qreal safeLeft READ safeLeft CONSTANT)
    Q_PROPERTY(qreal safeTop READ safeTop CONSTANT)
    Q_PROPERTY(qreal safeRight READ safeRight CONSTANT)
    Q_PROPERTY(qreal safeBottom READ safeBottom CONSTANT)

public:
    // What shows over the page. Controls: the page's own controller settings.
    enum Layer { Playing, Menu, ExitConfirm, Settings, Picker, Controls };
    Q_ENUM(Layer)
    enum Pad { Up, Down, Left, Right, Confirm, Cancel, Start, Select, Other };
    Q_ENUM(Pad)

    static constexpr std::chrono::milliseconds kHoldToOpenMenu{5000};
    static constexpr std::chrono::milliseconds kControlsWatch{400};

    explicit GameEmulatorScreenModel(QObject *parent = nullptr);
    GameEmulatorScreenModel(GamesScreenServices *services, QObject *parent = nullptr);
    ~GameEmulatorScreenModel() override;

    bool preparing() const;
    QUrl playerUrl() const;
    QStringList userScripts() const;
    static QString pageShim();
    static QString channelObjectName();
    QObject *pageChannel() const;
    QString fatalError() const;
    bool exiting() const;
    QString title() const;
    Layer layer() const;
    QVariantList menuRows() const;
    int menuIndex() const { return m_overlayIndex; }
    QVariantList settingsRows() const;
    int settingsIndex() const { return m_settings.index(); }
    QString pickerTitle() const;
    QVariantList pickerRows() const;
    int pickerIndex() const { return m_settings.pickerIndex(); }
    bool comboActive() const;
    int holdMilliseconds() const { return int(kHoldToOpenMenu.count()); }
    qreal safeLeft() const;
    qreal safeTop() const;
    qreal safeRight() const;
    qreal safeBottom() const;
    bool hasSaveState() const;
    bool fastForward() const { return m_fastForward; }

    // The page the calls and queries reach: the web view's channel once the
    // view exists (tests give a page of their own); nullptr when it is gone.
    void attachPage(games::EmulatorPage *page);
    games::EmulatorPageSession *session() const { return m_session.get(); }

    // The web view's side.
    Q_INVOKABLE void pageCreated();
    Q_INVOKABLE void pageRemoved();
    Q_INVOKABLE void mainFrameLoadFailed(const QString &description);
    Q_INVOKABLE void mainFrameHttpError(int status);
    // The web view module could not be loaded.
    Q_INVOKABLE void webViewMissing();
    Q_INVOKABLE void rendererGone(bool killed, int exitCode);
    Q_INVOKABLE bool allowsNavigation(const QUrl &url, bool mainFrame) const;
    // A certificate error of the page: only for the page's own host, and only
    // the certificate the user confirmed for that server.
    // A script that does nothing on a document of any other origin.
    Q_INVOKABLE QString onPageOriginOnly(const QString &script) const;
    // The web channel's own script library.
    Q_INVOKABLE static QString channelLibrary();
    Q_INVOKABLE bool acceptsCertificate(const QUrl &url, const QByteArray &derCertificate) const;

    // Keys, buttons and taps.
    Q_INVOKABLE void press(tarvo::GameEmulatorScreenModel::Pad button, bool pressed = true);
    // A back request (the back key, the page's menu request, the router's pop).
    Q_INVOKABLE void backRequested();
    Q_INVOKABLE void openMenu();
    // A tap beside the open layer.
    Q_INVOKABLE void dismissLayer();
    Q_INVOKABLE void activateMenuRow(int row);
    Q_INVOKABLE void tapSettingsRow(int row);
    Q_INVOKABLE void closeSettings();
    Q_INVOKABLE void tapPickerRow(int row);
    Q_INVOKABLE void closePicker();
    // A desktop gamepad button by the page's label ("BUTTON_2", "DPAD_UP", ...).
    void padButton(const QString &label, bool pressed, const QVariantMap &device);

signals:
    void changed();
    // The player is done: the page leaves the router (pop, else home).
    void leave();

protected:
    void begin(const QVariantMap &args) override;

private:
    struct MenuEntry {
        QString label;
        QString icon;
        QString value;
        bool warning = false;
        void (GameEmulatorScreenModel::*action)() = nullptr;
    };
    QList<MenuEntry> entries() const;
    bool menuOpen() const;

    QCoro::Task<void> prepare();
    void handleGamepad(games::EmulatorPadButton button, bool pressed, bool fromDesktop, const QString &label = {},
                       const QVariantMap &device = {});
    // The start-and-select hold runs while no menu shows.
    void updateHold();
    void closeOverlay(bool resume = true);
    void move(int step);
    void activate();
    void showMessage(const QString &text) const;
    void runOnPage(const QString &script);

    void resumeAction();
    void saveAction();
    void loadAction();
    void restartAction();
    void toggleFastForward();
    void openControllerSettings();
    void openSettings();
    void requestExit();
    void cancelExitConfirmation();
    void saveAndExit();
    void exitAction();
    QCoro::Task<void> saveThenClose();
    QCoro::Task<void> loadThenClose();
    QCoro::Task<void> restartThenClose();
    QCoro::Task<void> openControlsFlow();
    QCoro::Task<void> openSettingsFlow();
    QCoro::Task<void> saveAndExitFlow();
    QCoro::Task<void> exitFlow(bool stateAlreadySaved);
    void watchForControlsClose();
    QCoro::Task<void> pollControls();
    void controlsClosed(const QString &reason);

    // What Back closes first, in order; a press that closes nothing opens the menu.
    void makeBackSequence();

    std::shared_ptr<games::GamesSource> m_source;
    std::shared_ptr<games::GameBackendDecision> m_backend;
    std::unique_ptr<games::EmulatorPageChannel> m_channel;
    std::unique_ptr<games::EmulatorPageSession> m_session;
    std::unique_ptr<GamePlayTakeover> m_takeover;
    std::unique_ptr<DesktopEmulatorGamepad> m_desktopPad;
    std::unique_ptr<Timer> m_controlsWatch;
    FlowGeneration m_lifetime;
    games::EmulatorPage *m_page = nullptr;
    std::unique_ptr<AppLocalizations> m_l10n;
    QString m_name;
    bool m_prepared = false;
    bool m_phone = false;

    bool m_overlayOpen = false;
    int m_overlayIndex = 0;
    bool m_exitConfirm = false;
    bool m_fastForward = false;
    bool m_controlsOpen = false;
    bool m_pollRunning = false;
    GameMenuHold m_hold{kHoldToOpenMenu};
    GameEmulatorSettings m_settings{[this](const QString &script) { runOnPage(script); }};
    PlayerBackSequence m_back{nullptr};
};

} // namespace tarvo
