#include "ui/navigation/navigation_shell.h"

#include "ui/navigation/app_router.h"
#include "ui/navigation/connectivity_listener.h"
#include "ui/navigation/frame_scheduler.h"
#include "ui/navigation/global_shortcut_scope.h"

#include <custom_tv_text_field/tv_text_field_state.h>

#include <QGuiApplication>
#include <QQuickWindow>

namespace tarvo {

void attachNavigationToWindow(QQuickWindow *window, GlobalKeyFilter &keys)
{
    FrameScheduler::setWindow(window);
    GlobalShortcutScope &scope = GlobalShortcutScope::instance();
    scope.install(window, keys);
    static const int keyboardStage =
        BackChain::instance().add(BackChain::Stage::OnScreenKeyboard, [](const BackRequest &) {
            return TvTextFieldRegistry::instance()->closeTopKeyboard() ? BackAnswer::Handled : BackAnswer::Pass;
        });
    Q_UNUSED(keyboardStage)
    ConnectivityListener &listener = ConnectivityListener::instance();
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QObject::connect(app, &QGuiApplication::applicationStateChanged, &scope,
                         &GlobalShortcutScope::handleApplicationState, Qt::UniqueConnection);
        QObject::connect(app, &QGuiApplication::applicationStateChanged, &listener,
                         &ConnectivityListener::handleApplicationState, Qt::UniqueConnection);
    }
    listener.start();
    AppRouter::instance().start();
}

} // namespace tarvo
