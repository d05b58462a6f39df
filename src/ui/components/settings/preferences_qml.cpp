/*
 * Passes QML's reads and writes by key on to the user preferences, and answers with a neutral
 * value when there are none: revision 0, an invalid variant or false. Its changed signal repeats
 * that of the preferences given to the constructor.
 */
#include "ui/components/settings/preferences_qml.h"

#include "preference/user_preferences.h"
#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>

namespace tarvo {

PreferencesQml::PreferencesQml(UserPreferences *preferences, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
{
    if (preferences)
        connect(preferences, &UserPreferences::changed, this, &PreferencesQml::changed);
}

PreferencesQml *PreferencesQml::create(QQmlEngine *engine, QJSEngine *)
{
    // The factory passed here makes an instance without preferences.
    return qmlSingletonFor<PreferencesQml>(engine, [] { return new PreferencesQml(nullptr); });
}

UserPreferences *PreferencesQml::userPreferences() const { return m_preferences.data(); }

// Lets an object made by QML reach the preferences of its own engine. The result is null for a
// null item, without a singleton, or when the singleton has no preferences, so callers must check
// it.
UserPreferences *PreferencesQml::of(const QObject *item)
{
    PreferencesQml *qml = item ? qmlSingleton<PreferencesQml>(qmlEngine(item)) : nullptr;
    return qml ? qml->userPreferences() : nullptr;
}

int PreferencesQml::revision() const
{
    UserPreferences *prefs = preferences();
    return prefs ? prefs->revision() : 0;
}

QVariant PreferencesQml::value(const QString &key) const
{
    UserPreferences *prefs = preferences();
    return prefs ? prefs->value(key) : QVariant();
}

bool PreferencesQml::setValue(const QString &key, const QVariant &value)
{
    UserPreferences *prefs = preferences();
    return prefs && prefs->setValue(key, value);
}

bool PreferencesQml::contains(const QString &key) const
{
    UserPreferences *prefs = preferences();
    return prefs && prefs->contains(key);
}

void PreferencesQml::reset(const QString &key)
{
    if (UserPreferences *prefs = preferences())
        prefs->reset(key);
}

} // namespace tarvo
