/*
 * Holds application-wide state that services push in through setters and that QML reads through
 * notifying properties. Each setter drops an unchanged value, stores a new one and only then
 * emits, so a slot that reads back during the signal sees the new state.
 */
#include "di/app_state_providers.h"

#include "preference/user_preferences.h"

#include <QQmlEngine>

namespace tarvo {

void ActiveServerClientProvider::set(std::shared_ptr<MediaServerClient> client)
{
    // Compares pointers, not contents: another client object for the same server still counts as a
    // change. Null clears the client.
    if (client == m_client)
        return;
    m_client = std::move(client);
    emit changed();
}

AppStateProviders::AppStateProviders(QObject *parent) : QObject(parent) {}

AppStateProviders *AppStateProviders::instance()
{
    static AppStateProviders *providers = new AppStateProviders(nullptr);
    return providers;
}

AppStateProviders *AppStateProviders::create(QQmlEngine *, QJSEngine *)
{
    // QML would otherwise own the object returned from create() and delete it with the engine,
    // while instance() keeps handing out the same pointer.
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}

void AppStateProviders::attachPreferences(UserPreferences *preferences)
{
    if (m_preferences)
        disconnect(m_preferences, nullptr, this, nullptr);
    m_preferences = preferences;
    if (m_preferences)
        m_preferences->watch(this, [this] { readPreferences(); }, PreferenceDeclarations::kidsModeEnabled);
    // Read at once, as the watch reports later changes only. Attaching null while kids mode is on
    // turns it off and emits once.
    readPreferences();
}

void AppStateProviders::readPreferences()
{
    const bool kids = m_preferences && m_preferences->get(PreferenceDeclarations::kidsModeEnabled);
    if (kids != m_kidsMode) {
        m_kidsMode = kids;
        emit kidsModeChanged();
    }
}

bool AppStateProviders::isAdmin() const
{
    return m_currentUser.value(QStringLiteral("isAdministrator")).toBool();
}

void AppStateProviders::setCurrentUser(const QVariantMap &user)
{
    if (user == m_currentUser)
        return;
    m_currentUser = user;
    emit currentUserChanged();
}

void AppStateProviders::setConnectivity(bool online, bool serverReachable)
{
    // Both values share one signal. Going from (true, true) to (false, true) emits once, and
    // activeServerReachable() turns false although the stored reachable flag stays true.
    if (online == m_online && serverReachable == m_serverReachable)
        return;
    m_online = online;
    m_serverReachable = serverReachable;
    emit connectivityChanged();
}

void AppStateProviders::setSyncState(const QString &state)
{
    if (state == m_syncState)
        return;
    m_syncState = state;
    emit syncStateChanged();
}

} // namespace tarvo
