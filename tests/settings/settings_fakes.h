#pragma once

// The settings screens' collaborators as tests set them: plain answers and
// counters, and held answers where a test decides when a call completes.

#include "ui/screens/settings/settings_panel_model.h"

#include "fakes/held_answers.h"

#include <QCoroTimer>
#include <QList>

#include <chrono>
#include <stdexcept>

namespace tarvo::test {

struct FakeSettingsAccount : SettingsAccount {
    QString userId;
    bool administrator = false;
    bool autoLoginTarget = false;
    std::optional<QString> targetName;
    QList<pref::UserSelectBehavior> applied;

    QString currentUserId() const override { return userId; }
    bool isAdministrator() const override { return administrator; }
    bool activeUserIsAutoLoginTarget() const override { return autoLoginTarget; }
    std::optional<QString> autoLoginTargetName() const override { return targetName; }
    QCoro::Task<void> applyAutoLogin(pref::UserSelectBehavior behavior) override
    {
        applied.append(behavior);
        co_return;
    }
    QString serverSort = QStringLiteral("lastUsed");
    QString serverSortBy() const override { return serverSort; }
    QCoro::Task<void> setServerSortBy(QString value) override
    {
        serverSort = value;
        co_return;
    }
};

struct FakeSettingsSession : SettingsSession {
    bool seerr = false;
    int pushes = 0;
    int reloads = 0;
    // What the grouping check answers, and how often it was asked.
    bool serverGroups = false;
    int groupingAsked = 0;
    // What a plugin refresh answers (none: no signed-in client), after the
    // gate when one is set.
    std::optional<bool> pluginAnswer;
    HeldAnswers<int> *pluginGate = nullptr;
    int pluginProbes = 0;
    std::shared_ptr<CustomExternalListsService> lists;
    std::shared_ptr<SeerrRepository> seerrRepo;
    std::shared_ptr<SeerrPreferences> seerrPrefs;
    QString label = QStringLiteral("Seerr");

    bool seerrEnabled() const override { return seerr; }
    void pushPersonalizationSync() override { ++pushes; }
    QCoro::Task<bool> serverGroupsIntoCollections() override
    {
        ++groupingAsked;
        co_return serverGroups;
    }
    void reloadHomeRows() override { ++reloads; }
    QCoro::Task<std::optional<bool>> refreshPlugin() override
    {
        ++pluginProbes;
        if (pluginGate)
            co_await pluginGate->ask();
        co_return pluginAnswer;
    }
    std::shared_ptr<CustomExternalListsService> customLists() const override { return lists; }
    std::shared_ptr<SeerrRepository> seerrRepository() const override { return seerrRepo; }
    std::shared_ptr<SeerrPreferences> seerrPreferences() const override { return seerrPrefs; }
    QString seerrLabel() const override { return label; }
    std::shared_ptr<UserViewsRepository> views;
    std::shared_ptr<MediaServerClient> client;
    int forcedPushes = 0;
    std::shared_ptr<UserViewsRepository> userViews() const override { return views; }
    std::shared_ptr<MediaServerClient> activeClient() const override { return client; }
    std::shared_ptr<games::GameLibraryRegistry> gameRegistry;
    std::shared_ptr<games::GameLibraryRegistry> gameLibraries() const override { return gameRegistry; }
    QCoro::Task<void> pushSettingsForced() override
    {
        ++forcedPushes;
        co_return;
    }
};

// Update checks wait for the test's answers.
struct FakeSettingsUpdates : SettingsUpdates {
    QString version;
    HeldAnswers<DesktopUpdateCheckResult> answers;

    QString appVersion() const override { return version; }
    QCoro::Task<DesktopUpdateCheckResult> checkForUpdates() override { return answers.ask(); }
};

struct FakeSettingsImageCache : SettingsImageCache {
    QList<std::int64_t> trims;
    // Clearing waits for the gate when one is set, then fails when asked to.
    HeldAnswers<int> *gate = nullptr;
    bool clearFails = false;

    QCoro::Task<void> clear() override
    {
        if (gate)
            co_await gate->ask();
        if (clearFails)
            throw std::runtime_error("a file in use");
    }
    void enforceBudget(std::int64_t bytes) override { trims.append(bytes); }
};

// Records the themes applied; the built-in theme ("") stays applied.
struct FakeThemeChoice : SettingsThemeChoice {
    QStringList applied;
    QStringList customApplied;
    QString appliedId;

    QString appliedThemeId() const override { return appliedId; }
    QCoro::Task<void> applyThemeById(QString id) override
    {
        applied << id;
        co_return;
    }
    // True: applying a custom theme takes a turn of the event loop, as the
    // application's does (it writes the preferences and loads the theme).
    bool customApplyTakesATurn = false;
    QCoro::Task<void> applyCustomTheme(QString id) override
    {
        customApplied << id;
        if (customApplyTakesATurn)
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    }
    void refreshFromPreferences() override { ++refreshes; }
    int refreshes = 0;
};

} // namespace tarvo::test
