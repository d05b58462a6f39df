#include "ui/components/settings/preferences_qml.h"

#include "preference/user_preferences.h"
#include "ui/components/settings/preference_binding.h"

#include <QQmlEngine>

namespace tarvo {

PreferencesQml::PreferencesQml(QObject *parent) : QObject(parent) {}

PreferencesQml *PreferencesQml::create(QQmlEngine *, QJSEngine *)
{
    return new PreferencesQml;
}

// Follows whichever UserPreferences the registry holds now.
UserPreferences *PreferencesQml::preferences() const
{
    UserPreferences *prefs = PreferenceBinding::preferences();
    if (prefs != m_connected) {
        if (m_connected)
            QObject::disconnect(m_connected, nullptr, this, nullptr);
        m_connected = prefs;
        if (prefs)
            connect(prefs, &UserPreferences::changed, this, &PreferencesQml::changed);
    }
    return prefs;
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
