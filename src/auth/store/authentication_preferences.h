/*
 * Declares the typed sign-in preferences and a small class that reads and writes them through a
 * borrowed store. Reads return at once, while the setters are coroutines to be awaited.
 */
#pragma once

#include "preference/preference_enum_types.h"

#include <typed_preference_store/preference.h>

#include <QCoroTask>
#include <QString>

namespace tarvo {

class PreferenceStore;

namespace pref {
enum class UserSortBy { lastUsed, alphabetical };
} // namespace pref

// Must stand before the first use of EnumPreference with this enum, since a specialization has to
// be declared before it is needed.
template <>
struct EnumTraits<pref::UserSortBy> {
    static constexpr const char *typeName = "UserSortBy";
    // Same order as the enumerators: lastUsed is 0 and so is its name. A new enumerator needs its
    // name here and a larger array size.
    static constexpr std::array<const char *, 2> names{"lastUsed", "alphabetical"};
};

// Which user was last active and which one is signed in automatically.
class AuthenticationPreferences {
public:
    static const Preference<QString> lastServerId;
    static const Preference<QString> lastUserId;
    static const Preference<QString> autoLoginServerId;
    static const Preference<QString> autoLoginUserId;
    // Read it through loginBehavior, which also understands the older stored name.
    static const EnumPreference<pref::UserSelectBehavior> autoLoginUserBehavior;
    static const Preference<bool> alwaysAuthenticate;
    static const EnumPreference<pref::UserSortBy> sortBy;

    explicit AuthenticationPreferences(PreferenceStore &store);

    pref::UserSelectBehavior loginBehavior() const;
    QString savedLastServerId() const;
    QString savedLastUserId() const;
    QString savedAutoLoginServerId() const;
    QString savedAutoLoginUserId() const;
    bool shouldAlwaysAuthenticate() const;

    QCoro::Task<void> setLastServerId(QString id);
    QCoro::Task<void> setLastUserId(QString id);
    QCoro::Task<void> setAutoLogin(QString serverId, QString userId);
    QCoro::Task<void> clearAutoLogin();

    PreferenceStore &store() const { return m_store; }

private:
    // Borrowed, not owned: the store must outlive this object and its running setters.
    PreferenceStore &m_store;
};

} // namespace tarvo
