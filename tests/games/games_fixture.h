#pragma once

// A preference store in a temporary folder, as the games services use it.

#include "preference/user_preferences.h"

#include <typed_preference_store/preference_store.h>

#include <QTemporaryDir>

#include <memory>

namespace tarvo::test {

// Joypad masks of the host's setInput (bit n is RetroPad id n).
constexpr int kPadB = 1 << 0;
constexpr int kPadStart = 1 << 3;
constexpr int kPadA = 1 << 8;

struct GamesPreferences {
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> store;
    std::unique_ptr<UserPreferences> preferences;

    GamesPreferences()
    {
        store = std::make_unique<PreferenceStore>(dir.filePath(QStringLiteral("preferences.json")));
        store->initBlocking();
        preferences = std::make_unique<UserPreferences>(*store);
    }
};

} // namespace tarvo::test
