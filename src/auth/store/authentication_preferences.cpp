/*
 * Reads and writes the sign-in choices kept in a preference store: the last user, the user signed
 * in automatically, and how the login behaves. The static objects pair each stored key with its
 * default, and the methods are thin typed access to the store through them. One read is special:
 * loginBehavior looks at the raw value first to accept an older spelling.
 */
#include "auth/store/authentication_preferences.h"

#include "preference/preference_declarations.h"

#include <typed_preference_store/preference_store.h>

namespace tarvo {

// The key strings name values already on disk; with a changed key the saved value is no longer
// found and the default applies.
const Preference<QString> AuthenticationPreferences::lastServerId{QStringLiteral("pref_last_server_id"), QString()};
const Preference<QString> AuthenticationPreferences::lastUserId{QStringLiteral("pref_last_user_id"), QString()};
const Preference<QString> AuthenticationPreferences::autoLoginServerId{QStringLiteral("pref_auto_login_server_id"),
                                                                       QString()};
const Preference<QString> AuthenticationPreferences::autoLoginUserId{QStringLiteral("pref_auto_login_user_id"),
                                                                     QString()};
// Same keys as the preference declarations; spelt out here because static
// objects of other libraries may not be initialised yet.
const EnumPreference<pref::UserSelectBehavior> AuthenticationPreferences::autoLoginUserBehavior{
    QStringLiteral("pref_auto_login_behavior"), pref::UserSelectBehavior::lastUser};
const Preference<bool> AuthenticationPreferences::alwaysAuthenticate{QStringLiteral("pref_always_authenticate"), false};
const EnumPreference<pref::UserSortBy> AuthenticationPreferences::sortBy{QStringLiteral("pref_user_sort_by"),
                                                                        pref::UserSortBy::lastUsed};

AuthenticationPreferences::AuthenticationPreferences(PreferenceStore &store) : m_store(store) {}

pref::UserSelectBehavior AuthenticationPreferences::loginBehavior() const
{
    // Older installations wrote "specificUser" for the chosen-user behaviour.
    if (m_store.isInitialized()) {
        // The raw value is needed because the old name has to be recognised before the typed read.
        // A stored "specificUser" gives currentUser, while any other value falls through to get
        // below. Nothing is rewritten, so the old spelling stays in the store.
        const PreferenceValue *raw = m_store.peek(autoLoginUserBehavior.key());
        // The type is tested before std::get, which would throw for a value that is not a string.
        if (raw && std::holds_alternative<QString>(*raw) && std::get<QString>(*raw) == QLatin1String("specificUser"))
            return pref::UserSelectBehavior::currentUser;
    }
    return m_store.get(autoLoginUserBehavior);
}

QString AuthenticationPreferences::savedLastServerId() const { return m_store.get(lastServerId); }
QString AuthenticationPreferences::savedLastUserId() const { return m_store.get(lastUserId); }
QString AuthenticationPreferences::savedAutoLoginServerId() const { return m_store.get(autoLoginServerId); }
QString AuthenticationPreferences::savedAutoLoginUserId() const { return m_store.get(autoLoginUserId); }
bool AuthenticationPreferences::shouldAlwaysAuthenticate() const { return m_store.get(alwaysAuthenticate); }

// The id is taken by value so that it lives in the coroutine while the write is awaited.
QCoro::Task<void> AuthenticationPreferences::setLastServerId(QString id) { co_await m_store.set(lastServerId, id); }
QCoro::Task<void> AuthenticationPreferences::setLastUserId(QString id) { co_await m_store.set(lastUserId, id); }

QCoro::Task<void> AuthenticationPreferences::setAutoLogin(QString serverId, QString userId)
{
    // Two separate writes, the server first; the pair is complete only when the task has finished.
    co_await m_store.set(autoLoginServerId, serverId);
    co_await m_store.set(autoLoginUserId, userId);
}

QCoro::Task<void> AuthenticationPreferences::clearAutoLogin()
{
    // Writes the same value the two preferences default to, so cleared and never set read alike.
    // The login behaviour is left as it is.
    co_await m_store.set(autoLoginServerId, QString());
    co_await m_store.set(autoLoginUserId, QString());
}

} // namespace tarvo
