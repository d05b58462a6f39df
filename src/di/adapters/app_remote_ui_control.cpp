/*
 * Carries out a remote controller's commands on the running interface. Each command goes straight
 * to a shared part taken at construction: the router, the chrome, the screensaver, the shortcut
 * scope or, through the key synthesizer, the focus system's key filter. Nothing is queued or
 * remembered here between commands. Closing the overlays is the one command that can take time, so
 * it is a coroutine to await before doing what needs a clear screen.
 */
#include "di/adapters/app_remote_ui_control.h"

#include "util/services/service_registry.h"
#include "platform/screensaver_controller.h"
#include "l10n/app_localizations.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/back_handling.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/global_shortcut_scope.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/components/chrome/chrome_system.h"
#include "ui/components/chrome/overlay_sheets.h"
#include "util/focus/dpad_keys.h"
#include "util/focus/focus_system.h"

#include <custom_tv_text_field/tv_text_field_state.h>

#include <QCoroFuture>
#include <QFuture>
#include <QGuiApplication>
#include <QPromise>
#include <QQuickWindow>

namespace tarvo {

namespace {

// No session gives an invalid QVariant, not a variant holding a null pointer, so a plain page move
// carries no extra.
QVariant remoteSearchExtra(const std::shared_ptr<RemoteSearchSession> &session)
{
    return session ? QVariant::fromValue(session) : QVariant();
}

// Back leaves the switch for the final return, which also answers for a value outside the
// enumeration.
GamepadNavKey remoteNavKey(RemoteKey key)
{
    switch (key) {
    case RemoteKey::up:
        return GamepadNavKey::Up;
    case RemoteKey::down:
        return GamepadNavKey::Down;
    case RemoteKey::left:
        return GamepadNavKey::Left;
    case RemoteKey::right:
        return GamepadNavKey::Right;
    case RemoteKey::select:
        return GamepadNavKey::Select;
    case RemoteKey::back:
        break;
    }
    return GamepadNavKey::Back;
}

} // namespace

// The lambda keeps a raw pointer to the focus system. That holds because m_focus is declared
// before m_keys: it is set when the lambda captures it and released after the synthesizer is gone.
// Keep that member order.
AppRemoteUiControl::AppRemoteUiControl(std::shared_ptr<NavigationSystem> navigation,
                                       std::shared_ptr<ChromeSystem> chrome, std::shared_ptr<FocusSystem> focus,
                                       std::shared_ptr<ScreensaverController> screensaver)
    : m_navigation(std::move(navigation))
    , m_chrome(std::move(chrome))
    , m_focus(std::move(focus))
    , m_screensaver(std::move(screensaver))
    , m_keys(GamepadKeySynthesizer::remote([focusSystem = m_focus.get()](const SyntheticKey &key) {
        // The key filter is asked for at each key, not captured once.
        return GamepadKeySynthesizer::deliverToApplication(focusSystem->keyFilter(), key);
    }))
{
}

std::shared_ptr<AppRemoteUiControl> AppRemoteUiControl::fromRegistry(ServiceRegistry &registry)
{
    const char *const who = "Remote control";
    return std::make_shared<AppRemoteUiControl>(registry.required<NavigationSystem>(who),
                                                registry.required<ChromeSystem>(who),
                                                registry.required<FocusSystem>(who),
                                                registry.required<ScreensaverController>(who));
}

// A remote command hides a showing screensaver and counts as activity.
void AppRemoteUiControl::wakeScreen()
{
    // The constructor allows a null screensaver, while fromRegistry demands one.
    if (!m_screensaver)
        return;
    m_screensaver->dismissIfVisible();
    m_screensaver->notifyInteraction();
}

QString AppRemoteUiControl::currentPath() const { return m_navigation->router().path(); }

bool AppRemoteUiControl::isPlayerRoute(const QString &path) const { return Destinations::isPlayerRoute(path); }

void AppRemoteUiControl::go(const QString &location)
{
    m_navigation->router().go(location);
}

void AppRemoteUiControl::push(const QString &location, std::shared_ptr<RemoteSearchSession> session)
{
    m_navigation->router().push(location, remoteSearchExtra(session));
}

void AppRemoteUiControl::replace(const QString &location, std::shared_ptr<RemoteSearchSession> session)
{
    m_navigation->router().replace(location, remoteSearchExtra(session));
}

QCoro::Task<void> AppRemoteUiControl::closeOverlays()
{
    // Dialogs and menus close themselves when asked as by a platform pop; the
    // bound keeps a handler that never gives up from looping.
    for (int i = 0; i < 32; ++i) {
        // The first answer other than Handled ends the loop. With two dialogs that each close on
        // one request, the stage runs three times: twice handled, then once with nothing left.
        const BackAnswer answer = m_navigation->backChain().run(BackChain::Stage::Popup,
                                                                BackRequest{BackSource::PlatformPop, true});
        if (answer != BackAnswer::Handled)
            break;
    }
    // Without an open sheet there is nothing to wait for, so the task ends here.
    if (!m_chrome->sheets().hasOpenSheet())
        co_return;
    // The callback shares ownership of the promise, since a QPromise can be moved but not copied.
    auto closed = std::make_shared<QPromise<void>>();
    closed->start();
    // The future is taken before closing begins, so the wait below also ends when the callback
    // runs at once.
    QFuture<void> future = closed->future();
    m_chrome->sheets().closeAllSheets([closed] { closed->finish(); });
    co_await future;
}

bool AppRemoteUiControl::closeKeyboard()
{
    return m_chrome->textFields().closeTopKeyboard();
}

bool AppRemoteUiControl::tapKey(RemoteKey key) { return m_keys.tap(remoteNavKey(key)); }

void AppRemoteUiControl::activatePrimaryFocus()
{
    // With no focused window, or one that is not a Qt Quick window, the cast gives null and the
    // command does nothing.
    if (auto *window = qobject_cast<QQuickWindow *>(QGuiApplication::focusWindow()))
        activateFocusedTarget(window);
}

bool AppRemoteUiControl::popRoute()
{
    // On the last route canPop is false and pop is not tried; the caller then gets false.
    return m_navigation->router().canPop() && m_navigation->router().pop();
}

void AppRemoteUiControl::showFloatingNotification(const QString &title, const QString &text)
{
    m_chrome->notifications().show(title, text, QString());
}

QString AppRemoteUiControl::defaultMessageTitle() const
{
    return currentAppLocalizations().serverMessagesNotificationTitle();
}

void AppRemoteUiControl::toggleFullscreen()
{
    // This merely raises the request; whoever listens to the shortcut scope does the switching.
    emit m_navigation->shortcuts().fullScreenToggleRequested();
}

} // namespace tarvo
