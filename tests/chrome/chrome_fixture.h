/*
 * Fakes of the chrome's sources answer from public fields that a test sets, and some count or
 * record the calls that reach them. ChromeFixture puts a preference store in a temporary directory
 * and hands the preferences and the fakes to the chrome's services. It keeps its own pointers to
 * the fakes, so a test can change what they answer after the wiring. Assigning a field emits no
 * signal; FakeMessages::markRead and FakePlayback::stop are the calls that do.
 */
#pragma once

// Preferences over a temporary file and scriptable sources for the chrome tests.

#include "await_task.h"
#include "preference/user_preferences.h"
#include <async_support/clock.h>
#include "ui/components/chrome/app_notices.h"
#include "ui/components/chrome/chrome_services.h"
#include "ui/components/chrome/chrome_system.h"
#include "ui/components/chrome/navigation_chrome.h"
#include "ui/components/chrome/overlay_sheets.h"

#include <typed_preference_store/preference_store.h>

#include <QCoroTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <stdexcept>
#include <vector>

namespace tarvo::test {

class FakeLibraries : public ChromeLibrarySource {
public:
    QList<NavLibrary> libraries;
    bool fail = false;
    // Counts every call, including those that throw, whereas answered counts loads that got as far
    // as returning. With two loads held and one released, loads is 2 and answered becomes 1.
    int loads = 0;
    // With hold on, each load answers the libraries of its start only once
    // release(n) lets the n-th held load go, in whatever order the test picks.
    bool hold = false;
    int answered = 0;
    std::vector<std::shared_ptr<QTimer>> held;

    // The body starts running at the call, so loads rises at once. The exception is kept in the
    // task and reaches whoever awaits it, not the plain call.
    QCoro::Task<QList<NavLibrary>> loadLibraries(bool multiServer) override
    {
        Q_UNUSED(multiServer)
        ++loads;
        if (fail)
            throw std::runtime_error("views unavailable");
        // Taken before the wait, so a held load answers with old data. If load 0 starts with m,
        // libraries then becomes t and load 1 starts, release(1) followed by release(0) delivers t
        // first and the outdated m last.
        QList<NavLibrary> copy = libraries;
        if (hold) {
            // An active timer, so the wait really waits; release() restarts it at zero.
            auto gate = std::make_shared<QTimer>();
            gate->setSingleShot(true);
            gate->start(std::chrono::hours(1));
            // Gates are never removed, so an index stays valid after other loads were released.
            // Loads that fail or run with hold off take no index.
            held.push_back(gate);
            co_await qCoro(gate.get()).waitForTimeout();
        }
        ++answered;
        co_return copy;
    }
    // Counts from zero; at() throws if no such load has been held yet. The load goes on from the
    // event loop, not inside this call, so a test must let events run before it checks answered.
    void release(size_t n) { held.at(n)->start(0); }
};

// An account session held in plain fields, which switching and deleting change in place. None of
// its coroutines waits for anything, so each has finished by the time the call returns its task.
class FakeSession : public ChromeAccountSession {
public:
    QString userId = QStringLiteral("u1");
    QString userName = QStringLiteral("Ada");
    QString serverId = QStringLiteral("s1");
    ChromeServerKind kind = ChromeServerKind::Jellyfin;
    QList<ChromeStoredServer> servers;
    QHash<QString, QList<ChromeStoredUser>> users;
    bool switchOk = true;
    ChromePinOutcome pin = ChromePinOutcome::Verified;
    QStringList deleted;
    int destroyed = 0;
    // Left empty, every code is approved; set it to refuse codes or to see which code arrived.
    std::function<bool(const QString &)> quickConnect;

    QString currentUserId() const override { return userId; }
    QString currentUserName() const override { return userName; }
    QString currentServerId() const override { return serverId; }
    QString activeServerName() const override { return QStringLiteral("Home Server"); }
    ChromeServerKind activeServerKind() const override { return kind; }
    QCoro::Task<QList<ChromeStoredServer>> loadStoredServers() override 
    {
        // A copy: gcc 12 moves a data member named in co_return.
        QList<ChromeStoredServer> copy = servers;
        co_return copy;
    }
    // A server id without an entry gives an empty list.
    QList<ChromeStoredUser> usersFor(const QString &id) const override { return users.value(id); }
    // The outcome is the one set in pin, whatever user and PIN are passed.
    QCoro::Task<ChromePinOutcome> confirmPin(const QString &, const QString &) override { co_return pin; }
    QCoro::Task<bool> switchSession(const QString &s, const QString &u) override
    {
        // A refused switch leaves both ids as they were. A successful one changes the ids alone:
        // after going from u1 to u3, userName is still the name set before.
        if (switchOk) {
            serverId = s;
            userId = u;
        }
        co_return switchOk;
    }
    QCoro::Task<void> destroyCurrentSession() override
    {
        // The call is just counted; the current user and server ids stay.
        ++destroyed;
        co_return;
    }
    QCoro::Task<void> deleteServer(const QString &id) override
    {
        // The id is recorded even if no stored server has it. The users kept under that server id
        // are not removed.
        deleted.append(id);
        servers.removeIf([&id](const ChromeStoredServer &s) { return s.id == id; });
        co_return;
    }
    QCoro::Task<bool> authorizeQuickConnect(const QString &code) override
    {
        co_return quickConnect ? quickConnect(code) : true;
    }
};

class FakeMessages : public ChromeMessagesSource {
public:
    QList<ChromeServerMessage> list;
    QSet<QString> read;
    QList<ChromeServerMessage> messages() const override { return list; }
    QSet<QString> readIds() const override { return read; }
    // Marking an id again leaves the set the same but still emits changed. The id need not belong
    // to a message in the list.
    void markRead(const QString &id) override { read.insert(id); emit changed(); }
};

class FakeSocial : public ChromeSocialSource {
public:
    bool on = false;
    int badge = 0;
    // One flag drives both answers, so this fake cannot be available with its social part turned
    // off.
    bool available() const override { return on; }
    bool socialEnabled() const override { return on; }
    int socialBadgeCount() const override { return badge; }
};

class FakeSaved : public ChromeSavedMediaSource {
public:
    bool isSaved = false;
    bool registered() const override { return true; }
    bool saved() const override { return isSaved; }
};

class FakePlugin : public ChromePluginSource {
public:
    bool seerr = false;
    QString label = QStringLiteral("Seerr");
    bool seerrAvailable() const override { return seerr; }
    QString seerrLabel() const override { return label; }
};

class FakePlayback : public ChromePlaybackSource {
public:
    std::optional<NowPlayingItem> item;
    bool playingNow = false;
    int stops = 0;
    std::optional<NowPlayingItem> currentItem() const override { return item; }
    bool isPlaying() const override { return playingNow; }
    void stop() override
    {
        ++stops;
        // Cleared before the signal, so a listener that asks for the current item during
        // queueChanged gets none. playingNow is left alone.
        item.reset();
        emit queueChanged();
    }
};

// Fresh preferences and fake sources in chrome objects of the test's own.
struct ChromeFixture {
    // Members are destroyed in reverse order, so this order matters: system goes first, while the
    // preferences and sources still exist, then prefs before the store it refers to, and the
    // directory last.
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> store;
    std::unique_ptr<UserPreferences> prefs;
    std::shared_ptr<FakeLibraries> libraries = std::make_shared<FakeLibraries>();
    std::shared_ptr<FakeSession> session = std::make_shared<FakeSession>();
    std::shared_ptr<FakeMessages> messages = std::make_shared<FakeMessages>();
    std::shared_ptr<FakeSocial> social = std::make_shared<FakeSocial>();
    std::shared_ptr<FakeSaved> saved = std::make_shared<FakeSaved>();
    std::shared_ptr<FakePlugin> plugin = std::make_shared<FakePlugin>();
    std::shared_ptr<FakePlayback> playback = std::make_shared<FakePlayback>();
    // Must stay above services and chrome, which are references into it.
    ChromeSystem system{Clock::system()};
    ChromeServices &services = system.services();
    NavigationChrome &chrome = system.navigation();

    explicit ChromeFixture(int formFactor = NavigationChrome::Desktop)
    {
        store = std::make_unique<PreferenceStore>(dir.filePath(QStringLiteral("preferences.json")));
        store->initBlocking();
        prefs = std::make_unique<UserPreferences>(*store);
        // The services get a plain pointer; the fixture remains the owner.
        services.setPreferences(prefs.get());
        services.setLibraries(libraries);
        services.setSession(session);
        services.setMessages(messages);
        services.setSocial(social);
        services.setSavedMedia(saved);
        services.setPlugin(plugin);
        services.setPlayback(playback);
        chrome.setFormFactor(formFactor);
    }

    // The engine's chrome singletons are these.
    void provideTo(QQmlEngine *engine) const { system.provideTo(engine); }

    template <class P, class V>
    void set(const P &preference, V value)
    {
        // Waits for the write's task, so the new value is in place when the test goes on.
        awaitTask(prefs->set(preference, value));
    }
};

inline NavLibrary library(const QString &id, const QString &type = QStringLiteral("movies"))
{
    // library("m") gives id m, name M, type movies, on s1, the server FakeSession starts with.
    return {id, id.toUpper(), type, QStringLiteral("s1")};
}

} // namespace tarvo::test
