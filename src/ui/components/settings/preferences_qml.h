#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class UserPreferences;

// The settings for QML by key. Bindings that read `value(key)` together with
// `revision` are re-evaluated after every write:
//     checked: Preferences.revision, Preferences.value("pref_kids_mode")
class PreferencesQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Preferences)
    QML_SINGLETON
    Q_PROPERTY(int revision READ revision NOTIFY changed)

public:
    // The application provides one over its preferences to its engine; an
    // engine given none makes one over no preferences (every read is empty).
    explicit PreferencesQml(UserPreferences *preferences, QObject *parent = nullptr);
    static PreferencesQml *create(QQmlEngine *engine, QJSEngine *);

    UserPreferences *userPreferences() const;
    // The preferences of the engine that made `item`; null outside QML.
    static UserPreferences *of(const QObject *item);

    int revision() const;
    Q_INVOKABLE QVariant value(const QString &key) const;
    Q_INVOKABLE bool setValue(const QString &key, const QVariant &value);
    Q_INVOKABLE bool contains(const QString &key) const;
    Q_INVOKABLE void reset(const QString &key);

signals:
    void changed();

private:
    UserPreferences *preferences() const { return userPreferences(); }

    QPointer<UserPreferences> m_preferences;
};

} // namespace tarvo
