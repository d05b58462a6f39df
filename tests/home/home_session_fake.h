/*
 * Hands home the view model and preferences a test passes in, and null for every other service, so
 * the code run with it must accept their absence.
 */
#pragma once

#include "ui/screens/home/home_screen_model.h"

#include <memory>

namespace tarvo::test {

// The session home is built with in tests: a view model and preferences,
// none of the other services.
struct FakeHomeSession : HomeSessionServices {
    // Shared with the test, which can keep its own pointer and change the same objects while home
    // uses them.
    std::shared_ptr<HomeViewModel> home;
    std::shared_ptr<UserPreferences> prefs;

    // Inside the parentheses the names mean the parameters, not the members they hide.
    FakeHomeSession(std::shared_ptr<HomeViewModel> home, std::shared_ptr<UserPreferences> prefs)
        : home(std::move(home)), prefs(std::move(prefs))
    {
    }
    std::shared_ptr<HomeViewModel> viewModel() override { return home; }
    std::shared_ptr<UserPreferences> preferences() override { return prefs; }
    std::shared_ptr<BackgroundService> background() override { return nullptr; }
    std::shared_ptr<ThemeMusicService> themeMusic() override { return nullptr; }
    std::shared_ptr<ConnectivityService> connectivity() override { return nullptr; }
    std::shared_ptr<SocketHandler> socket() override { return nullptr; }
    std::shared_ptr<PlaybackManager> playback() override { return nullptr; }
    std::shared_ptr<PlaybackArbiter> arbiter() override { return nullptr; }
    std::shared_ptr<MediaServerClient> clientFor(const QString &) override { return nullptr; }
};

} // namespace tarvo::test
