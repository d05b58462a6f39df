#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class UserPreferences;

// The value holder every settings tile is bound to: it reads the setting
// when the key is set and writes each new value through UserPreferences at
// once (without waiting for the write). It follows changes made elsewhere
// (the companion plugin's settings, another screen), so an open tile shows
// the value in effect. Enum settings are values names, integers numbers.
class PreferenceBinding : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(bool valid READ valid NOTIFY keyChanged)
    // The value names of an enum setting, in declaration order.
    Q_PROPERTY(QStringList enumNames READ enumNames NOTIFY keyChanged)

public:
    // Made by QML, a binding reads the preferences its engine was given.
    explicit PreferenceBinding(QObject *parent = nullptr);
    // Over `preferences` (none: the binding is invalid).
    explicit PreferenceBinding(UserPreferences *preferences, QObject *parent = nullptr);

    QString key() const { return m_key; }
    void setKey(const QString &key);
    QVariant value() const { return m_value; }
    void setValue(const QVariant &value);
    bool valid() const { return m_valid; }
    QStringList enumNames() const { return m_enumNames; }

signals:
    void keyChanged();
    void valueChanged();

private:
    UserPreferences *preferences();
    // Reads the setting again after a change made elsewhere.
    void reread();

    QPointer<UserPreferences> m_preferences;
    bool m_preferencesGiven = false;
    QString m_key;
    QVariant m_value;
    bool m_valid = false;
    QStringList m_enumNames;
    QMetaObject::Connection m_watch;
};

} // namespace tarvo
