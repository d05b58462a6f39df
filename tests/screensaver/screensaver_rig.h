#pragma once

#include "platform/screensaver_controller.h"
#include "platform/wake_lock.h"
#include "preference/user_preferences.h"
#include "util/device/platform_detection.h"

#include "await_task.h"
#include "fakes/fake_clock.h"

#include <typed_preference_store/preference_store.h>

#include <QTemporaryDir>

#include <memory>

namespace tarvo::test {

// Every request the controller sends to keep the display awake.
class RecordingWakeLock final : public WakeLock {
public:
    void setKeepAwake(bool on) override { calls << on; }
    QList<bool> calls;
};

// Preferences over a fresh file, a fake clock and a recording wake lock for a
// controller made on the given layout.
struct ScreensaverRig {
    explicit ScreensaverRig(InterfaceLayout layout = InterfaceLayout::tv)
    {
        PlatformDetection::setInterfaceLayout(layout);
        store = std::make_unique<PreferenceStore>(dir.filePath(QStringLiteral("preferences.json")));
        store->initBlocking();
        preferences = std::make_shared<UserPreferences>(*store);
    }
    ~ScreensaverRig()
    {
        controller.reset();
        PlatformDetection::setInterfaceLayout(InterfaceLayout::automatic);
    }

    ScreensaverController &make()
    {
        ScreensaverController::Collaborators c;
        c.preferences = preferences.get();
        c.clock = clock;
        c.wakeLock = wakeLock;
        controller = std::make_unique<ScreensaverController>(std::move(c));
        return *controller;
    }

    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> store;
    std::shared_ptr<UserPreferences> preferences;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<RecordingWakeLock> wakeLock = std::make_shared<RecordingWakeLock>();
    std::unique_ptr<ScreensaverController> controller;
};

} // namespace tarvo::test
