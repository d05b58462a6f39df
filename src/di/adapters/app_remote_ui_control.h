#pragma once

#include "data/remote/remote_control.h"
#include "util/focus/gamepad/gamepad_key_synthesizer.h"
#include "util/services/service_registry.h"

namespace tarvo {

class ChromeSystem;
class NavigationSystem;

// Remote commands over the application's router, overlays, focus system and
// notifications, resolved when the control is made. They come with the
// windows, after the session that makes this control: a headless run has
// none, and the commands that need them do nothing there.
class AppRemoteUiControl : public RemoteUiControl {
public:
    explicit AppRemoteUiControl(ServiceRegistry &registry);

    QString currentPath() const override;
    bool isPlayerRoute(const QString &path) const override;
    void go(const QString &location) override;
    void push(const QString &location, std::shared_ptr<RemoteSearchSession> session) override;
    void replace(const QString &location, std::shared_ptr<RemoteSearchSession> session) override;
    QCoro::Task<void> closeOverlays() override;
    bool closeKeyboard() override;
    bool tapKey(RemoteKey key) override;
    void activatePrimaryFocus() override;
    bool popRoute() override;
    void showFloatingNotification(const QString &title, const QString &text) override;
    QString defaultMessageTitle() const override;
    void toggleFullscreen() override;

private:
    SessionService<NavigationSystem> m_navigation;
    SessionService<ChromeSystem> m_chrome;
    GamepadKeySynthesizer m_keys;
};

} // namespace tarvo
