#pragma once

#include "data/remote/remote_control.h"
#include "util/focus/gamepad/gamepad_key_synthesizer.h"
#include "util/services/service_registry.h"

namespace tarvo {

class ChromeSystem;
class FocusSystem;
class NavigationSystem;
class ScreensaverController;

// Remote commands over the application's router, overlays, focus system and
// notifications, taken when the control is made. They come with the windows:
// a background run has no such control (the handler's own does nothing).
class AppRemoteUiControl : public RemoteUiControl {
public:
    AppRemoteUiControl(std::shared_ptr<NavigationSystem> navigation, std::shared_ptr<ChromeSystem> chrome,
                       std::shared_ptr<FocusSystem> focus, std::shared_ptr<ScreensaverController> screensaver = {});
    // With the parts from the registry: MissingRequiredService names the
    // first one that is not registered.
    static std::shared_ptr<AppRemoteUiControl> fromRegistry(ServiceRegistry &registry);

    QString currentPath() const override;
    bool isPlayerRoute(const QString &path) const override;
    void go(const QString &location) override;
    void push(const QString &location, std::shared_ptr<RemoteSearchSession> session) override;
    void replace(const QString &location, std::shared_ptr<RemoteSearchSession> session) override;
    QCoro::Task<void> closeOverlays() override;
    bool closeKeyboard() override;
    void wakeScreen() override;
    bool tapKey(RemoteKey key) override;
    void activatePrimaryFocus() override;
    bool popRoute() override;
    void showFloatingNotification(const QString &title, const QString &text) override;
    QString defaultMessageTitle() const override;
    void toggleFullscreen() override;

private:
    std::shared_ptr<NavigationSystem> m_navigation;
    std::shared_ptr<ChromeSystem> m_chrome;
    std::shared_ptr<FocusSystem> m_focus;
    std::shared_ptr<ScreensaverController> m_screensaver;
    GamepadKeySynthesizer m_keys;
};

} // namespace tarvo
