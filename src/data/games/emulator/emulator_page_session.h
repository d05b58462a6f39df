#pragma once

// One game in the plugin's emulator web page: what the page needs before it
// loads (its address, the scripts injected before its own), the page's
// messages from the page the session opened, and the stores of its save
// state and settings in the plugin's save store, the state only once the
// page said it is ready, both on exit within 3 seconds.

#include "data/games/emulator/emulator_page_bridge.h"

#include <async_support/clock.h>
#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {
class AppLocalizations;
class GamesApi;
} // namespace tarvo

namespace tarvo::games {

class GameBackendDecision;

struct EmulatorGameRequest {
    QString libraryId;
    QString gameId;
    QString core;
    std::optional<QString> romFile;
    std::optional<QString> bios;
    std::optional<QString> name;
    bool fresh = false;            // start without the saved state
    bool hideOnScreenGamepad = true; // TV and desktop interfaces; a phone keeps the page's own
};

// The web view's side of the page: calls without an answer, queries (a
// function body whose return value arrives, promises awaited; a failing
// query throws), and where the view is now.
class EmulatorPage {
public:
    virtual ~EmulatorPage() = default;
    virtual void run(const QString &script) = 0;
    virtual QCoro::Task<QVariant> query(QString functionBody) = 0;
    virtual QUrl currentUrl() const = 0;
};

// How an attempt to open the page's controller settings ended.
enum class EmulatorControlsOpening { opened, noAnswer, unsupported };

class EmulatorPageSession : public QObject {
    Q_OBJECT

public:
    // The connected pads as [{"id", "name"}].
    using DeviceLister = std::function<QVariantList()>;

    // Without a games API the server has no games: preparing shows so.
    EmulatorPageSession(EmulatorGameRequest request, GamesApi *api, const GameBackendDecision &backend,
                        std::shared_ptr<Clock> clock, const AppLocalizations &l10n, DeviceLister devices = {},
                        QObject *parent = nullptr);
    ~EmulatorPageSession() override;

    static constexpr std::chrono::milliseconds kExitStoreLimit{3000};
    static QString settingsSaveId() { return QStringLiteral("velkora-global"); }
    QString stateSaveId() const;

    // Reads whether a state is stored and the saved settings, then builds the
    // scripts and the page address (or sets the fatal message).
    QCoro::Task<void> prepare();
    QStringList userScripts() const { return m_userScripts; }
    QString playerUrl() const { return m_playerUrl; }
    bool hasSaveState() const { return m_hasSaveState; }
    bool emulatorReady() const { return m_ready; }
    bool exiting() const { return m_exiting; }
    QString fatalError() const { return m_fatalError; }
    // The first message stays.
    void setFatalError(const QString &message);

    // The page could not be shown (the main frame only; sub-resources do
    // not count). The first fatal message stays.
    void mainFrameLoadFailed(const QString &description);
    void mainFrameHttpError(int status);
    // The page's renderer ended: killed with signal 9's exit code it ran out
    // of memory, any other end is a crash.
    void rendererGone(bool killed, int exitCode);

    // The page's view, once it exists; nullptr when it is gone.
    void attachPage(EmulatorPage *page) { m_page = page; }
    // Same scheme, host and port as the page address.
    bool isPageOrigin(const QUrl &url) const;
    // The view's main frame stays on the page's origin; frames inside it may go anywhere.
    bool allowsNavigation(const QUrl &url, bool mainFrame) const { return !mainFrame || isPageOrigin(url); }

    // One call of the page's message handler, from a page at `origin`.
    void handlePageMessage(const QUrl &origin, const QVariantList &arguments);
    // A desktop pad reported something: the page's own pad messages are ignored from now on.
    void noteDesktopPadInput() { m_desktopPadActed = true; }

    void runOnPage(const QString &script);
    void registerGamepads();
    QCoro::Task<EmulatorControlsOpening> openControls();
    // True when a state was stored; a failing upload throws.
    QCoro::Task<bool> saveState();
    // Every failure is swallowed.
    QCoro::Task<void> saveSettings();
    // Sends the stored state (older keys migrated) to the page; nothing when
    // none is stored; a failing read throws.
    QCoro::Task<void> loadState();
    // Stores the state (unless already saved) and then the settings, within
    // kExitStoreLimit, and then says finished(); a second exit does nothing.
    QCoro::Task<void> exit(bool stateAlreadySaved = false);

    // Ends the session's flows: nothing awaited later changes it.
    void dispose();

Q_SIGNALS:
    void changed(); // address, fatal message, ready or exiting
    void pagePad(tarvo::games::EmulatorPadButton button, bool pressed);
    void backRequested();
    void controlsClosed(const QString &reason);
    void finished();

private:
    QCoro::Task<void> persistOnExit(bool includeState);

    EmulatorGameRequest m_request;
    GamesApi *m_api;
    const GameBackendDecision &m_backend;
    std::shared_ptr<Clock> m_clock;
    const AppLocalizations &m_l10n;
    DeviceLister m_devices;
    EmulatorPage *m_page = nullptr;

    FlowGeneration m_flows;
    FlowTicket m_session;

    QStringList m_userScripts;
    QString m_playerUrl;
    QString m_fatalError;
    bool m_hasSaveState = false;
    bool m_ready = false;
    bool m_exiting = false;
    bool m_desktopPadActed = false;
};

} // namespace tarvo::games
