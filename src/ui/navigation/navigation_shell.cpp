/*
 * Hooks the process-wide navigation instances up to a window: frame timing and input first, then
 * the keyboard back stage and application-state signals, and finally the listener and the router
 * are started.
 */
#include "ui/navigation/navigation_shell.h"

#include "ui/navigation/app_router.h"
#include "ui/navigation/connectivity_listener.h"
#include "ui/navigation/frame_scheduler.h"
#include "ui/navigation/global_shortcut_scope.h"

#include <custom_tv_text_field/tv_text_field_state.h>

#include <QGuiApplication>
#include <QPointer>
#include <QQuickWindow>

namespace tarvo {

void attachNavigationToWindow(QQuickWindow *window, GlobalKeyFilter &keys, TvTextFieldRegistry &keyboards)
{
    FrameScheduler::setWindow(window);
    GlobalShortcutScope &scope = GlobalShortcutScope::instance();
    scope.install(window, keys);
    // The stage is added once; it closes the keyboards of the window attached last.
    static QPointer<TvTextFieldRegistry> backKeyboards;
    backKeyboards = &keyboards;
    // The static initialiser runs on the first call only. The callback reads backKeyboards each
    // time it is asked, so a later call redirects this one stage; once the registry is destroyed
    // the pointer is null and the stage passes.
    static const int keyboardStage =
        BackChain::instance().add(BackChain::Stage::OnScreenKeyboard, [](const BackRequest &) {
            return backKeyboards && backKeyboards->closeTopKeyboard() ? BackAnswer::Handled : BackAnswer::Pass;
        });
    Q_UNUSED(keyboardStage)
    ConnectivityListener &listener = ConnectivityListener::instance();
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // UniqueConnection keeps a second call from delivering each state change twice.
        QObject::connect(app, &QGuiApplication::applicationStateChanged, &scope,
                         &GlobalShortcutScope::handleApplicationState, Qt::UniqueConnection);
        QObject::connect(app, &QGuiApplication::applicationStateChanged, &listener,
                         &ConnectivityListener::handleApplicationState, Qt::UniqueConnection);
    }
    listener.start();
    AppRouter::instance().start();
}

} // namespace tarvo
