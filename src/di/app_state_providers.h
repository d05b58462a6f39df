#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QJSEngine;
class QQmlEngine;

namespace tarvo {

class MediaServerClient;
class UserPreferences;

// The active server's client, for the services that follow it rather than
// ask the registry at each use: none until a session makes a client active,
// then the client of every later switch (the foreground ones only).
class ActiveServerClientProvider : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    std::shared_ptr<MediaServerClient> current() const { return m_client; }
    void set(std::shared_ptr<MediaServerClient> client);

signals:
    void changed();

private:
    std::shared_ptr<MediaServerClient> m_client;
};

// Application-wide values that screens watch: kids mode, the current user and
// whether that user administers the server, connectivity and the offline sync
// state. Read-only for QML; the services that own each value feed it here.
class AppStateProviders : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AppState)
    QML_SINGLETON
    Q_PROPERTY(bool kidsMode READ kidsMode NOTIFY kidsModeChanged)
    Q_PROPERTY(QVariantMap currentUser READ currentUser NOTIFY currentUserChanged)
    Q_PROPERTY(bool hasCurrentUser READ hasCurrentUser NOTIFY currentUserChanged)
    Q_PROPERTY(bool isAdmin READ isAdmin NOTIFY currentUserChanged)
    Q_PROPERTY(bool isOnline READ isOnline NOTIFY connectivityChanged)
    Q_PROPERTY(bool activeServerReachable READ activeServerReachable NOTIFY connectivityChanged)
    Q_PROPERTY(QString syncState READ syncState NOTIFY syncStateChanged)

public:
    static AppStateProviders *instance();
    static AppStateProviders *create(QQmlEngine *, QJSEngine *);
    // No default argument: a default-constructible singleton would be made by
    // QML itself instead of through create(), and QML would never see the
    // values fed here.
    explicit AppStateProviders(QObject *parent);

    void attachPreferences(UserPreferences *preferences);

    bool kidsMode() const { return m_kidsMode; }
    QVariantMap currentUser() const { return m_currentUser; }
    bool hasCurrentUser() const { return !m_currentUser.isEmpty(); }
    // False while no user is known.
    bool isAdmin() const;
    bool isOnline() const { return m_online; }
    // Online and the active server answers; false whenever offline.
    bool activeServerReachable() const { return m_online && m_serverReachable; }
    QString syncState() const { return m_syncState; }

    // Fed by the session, connectivity and sync services.
    void setCurrentUser(const QVariantMap &user);
    void setConnectivity(bool online, bool serverReachable);
    void setSyncState(const QString &state);

signals:
    void kidsModeChanged();
    void currentUserChanged();
    void connectivityChanged();
    void syncStateChanged();

private:
    void readPreferences();

    // The run's settings (gone with the run that made them).
    QPointer<UserPreferences> m_preferences;
    bool m_kidsMode = false;
    QVariantMap m_currentUser;
    bool m_online = true;
    bool m_serverReachable = true;
    QString m_syncState = QStringLiteral("idle");
};

} // namespace tarvo
