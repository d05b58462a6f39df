/*
 * Keeps a cached copy of one preference for QML and matches it with the store in both directions.
 * Setting the key resolves the declaration, starts a watch on that key and reads the first value.
 * From then on setValue writes outward and reread takes in what the watch reports, each notifying
 * only when the value differs from the cached one.
 */
#include "ui/components/settings/preference_binding.h"

#include "preference/preference_catalog.h"
#include "preference/user_preferences.h"
#include "ui/components/settings/preferences_qml.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSettingsTiles, "tarvotv.settings")

namespace tarvo {

PreferenceBinding::PreferenceBinding(QObject *parent) : QObject(parent) {}

PreferenceBinding::PreferenceBinding(UserPreferences *preferences, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_preferencesGiven(true)
{
}

// A lookup that finds nothing is not remembered, so the next call tries again.
UserPreferences *PreferenceBinding::preferences()
{
    if (!m_preferencesGiven) {
        m_preferences = PreferencesQml::of(this);
        m_preferencesGiven = m_preferences != nullptr;
    }
    return m_preferences;
}

void PreferenceBinding::setKey(const QString &key)
{
    if (key == m_key)
        return;
    // A new declaration gets a new binding: read afresh.
    m_key = key;
    const PreferenceInfo *info = findPreferenceDeclaration(key);
    UserPreferences *prefs = preferences();
    m_valid = info && prefs;
    m_enumNames.clear();
    if (info && info->kind == PreferenceKind::Enum) {
        for (int i = 0; i < info->enumCount; ++i)
            m_enumNames.append(QString::fromLatin1(info->enumNames[i]));
    }
    if (!info)
        qCWarning(lcSettingsTiles) << "No setting with the key" << key;
    // The old watch goes first, or changes to the former key would still trigger reread.
    disconnect(m_watch);
    if (m_valid)
        m_watch = prefs->watchKeys(this, {key}, [this] { reread(); });
    // Every field is updated before the first signal, so handlers of keyChanged already see the
    // new key's value and validity.
    const QVariant initial = m_valid ? prefs->value(key) : QVariant();
    const bool changed = initial != m_value;
    m_value = initial;
    emit keyChanged();
    if (changed)
        emit valueChanged();
}

void PreferenceBinding::reread()
{
    UserPreferences *prefs = preferences();
    if (!m_valid || !prefs)
        return;
    const QVariant now = prefs->value(m_key);
    if (now == m_value)
        return;
    m_value = now;
    emit valueChanged();
}

void PreferenceBinding::setValue(const QVariant &value)
{
    if (!m_valid)
        return;
    // Integers arrive from QML as numbers of either kind.
    QVariant normalized = value;
    // A 3 from QML may be an int or a double; it becomes a qlonglong like the cached value.
    // Strings are left alone, though they could convert too.
    if (m_value.typeId() == QMetaType::LongLong && value.canConvert<qlonglong>() && value.typeId() != QMetaType::QString)
        normalized = QVariant::fromValue(value.toLongLong());
    if (normalized == m_value)
        return;
    // A refused write leaves the cached value as it was and emits nothing.
    if (!preferences()->setValue(m_key, normalized))
        return;
    m_value = normalized;
    emit valueChanged();
}

} // namespace tarvo
