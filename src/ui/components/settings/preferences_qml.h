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
    static PreferencesQml *create(QQmlEngine *, QJSEngine *);

    int revision() const;
    Q_INVOKABLE QVariant value(const QString &key) const;
    Q_INVOKABLE bool setValue(const QString &key, const QVariant &value);
    Q_INVOKABLE bool contains(const QString &key) const;
    Q_INVOKABLE void reset(const QString &key);

signals:
    void changed();

private:
    explicit PreferencesQml(QObject *parent = nullptr);
    UserPreferences *preferences() const;

    mutable QPointer<UserPreferences> m_connected;
};

} // namespace tarvo
