#pragma once

// The friends page (the entries to messages, requests, finding people and
// privacy over the friends online and offline) and the friend-requests page
// (requests waiting for the user and those the user sent). Both show the
// achievements service's current friends list and follow its changes.

#include "ui/screens/achievements/friends_rows.h"
#include "util/models/property_notifier.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvo {

class AchievementsScreenServices;
class AchievementsService;
class MediaServerClient;

class FriendsScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvo::AchievementsScreenServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // A friends list is known (else the retry panel once loading ends).
    Q_PROPERTY(bool hasList READ hasList NOTIFY hasListChanged)
    Q_PROPERTY(bool simpleMode READ simpleMode NOTIFY simpleModeChanged)
    Q_PROPERTY(QString unreadSubtitle READ unreadSubtitle NOTIFY unreadSubtitleChanged)
    Q_PROPERTY(QString requestsSubtitle READ requestsSubtitle NOTIFY requestsSubtitleChanged)
    Q_PROPERTY(bool noFriends READ noFriends NOTIFY noFriendsChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *online READ online CONSTANT)
    Q_PROPERTY(tarvo::RecordListModelBase *offline READ offline CONSTANT)
public:
    explicit FriendsScreenModel(QObject *parent = nullptr);
    ~FriendsScreenModel() override;

    AchievementsScreenServices *services() const { return m_services; }
    // Follows the service and refreshes the social state once.
    void setServices(AchievementsScreenServices *services);
    bool loading() const { return m_loading; }
    bool hasList() const { return m_hasList; }
    bool simpleMode() const { return m_simpleMode; }
    QString unreadSubtitle() const { return m_unreadSubtitle; }
    QString requestsSubtitle() const { return m_requestsSubtitle; }
    bool noFriends() const { return m_noFriends; }
    RecordListModel<FriendRow> *online() const { return m_online; }
    RecordListModel<FriendRow> *offline() const { return m_offline; }

    // The retry: the spinner shows again until the refresh ends.
    Q_INVOKABLE void retry();
    // Refreshes the social state, the shown lists kept meanwhile.
    Q_INVOKABLE void refresh();
    QCoro::Task<void> load();

signals:
    void servicesChanged();
    void loadingChanged();
    void hasListChanged();
    void simpleModeChanged();
    void unreadSubtitleChanged();
    void requestsSubtitleChanged();
    void noFriendsChanged();

private:
    void rebuild();

    AchievementsScreenServices *m_services = nullptr;
    QMetaObject::Connection m_followed;
    bool m_loading = true;
    bool m_hasList = false;
    bool m_simpleMode = false;
    QString m_unreadSubtitle;
    QString m_requestsSubtitle;
    bool m_noFriends = false;
    RecordListModel<FriendRow> *m_online;
    RecordListModel<FriendRow> *m_offline;
    FlowGeneration m_loads;
    PropertyNotifier m_notifier;
};

class FriendRequestsScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvo::AchievementsScreenServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *incoming READ incoming CONSTANT)
    Q_PROPERTY(tarvo::RecordListModelBase *outgoing READ outgoing CONSTANT)
public:
    explicit FriendRequestsScreenModel(QObject *parent = nullptr);
    ~FriendRequestsScreenModel() override;

    AchievementsScreenServices *services() const { return m_services; }
    void setServices(AchievementsScreenServices *services);
    bool busy() const { return m_busy; }
    // Nothing waiting either way (also without a friends list).
    bool empty() const { return m_incoming->count() == 0 && m_outgoing->count() == 0; }
    RecordListModel<SocialPersonRow> *incoming() const { return m_incoming; }
    RecordListModel<SocialPersonRow> *outgoing() const { return m_outgoing; }

    // An incoming request answered: accepted, or declined (the same request
    // as removing a friend). Ignored while busy.
    Q_INVOKABLE void answer(const QString &userId, bool accept);
    // An outgoing request taken back. Ignored while busy.
    Q_INVOKABLE void withdraw(const QString &userId);

    enum class Write { accept, remove };
    QCoro::Task<void> write(Write operation, QString userId);

signals:
    void servicesChanged();
    void busyChanged();
    void emptyChanged();
    // A write ended: the frame reports it (the plugin's message, else the
    // generic failure text).
    void writeReported(bool ok, const QString &message);

private:
    void rebuild();

    AchievementsScreenServices *m_services = nullptr;
    QMetaObject::Connection m_followed;
    bool m_busy = false;
    RecordListModel<SocialPersonRow> *m_incoming;
    RecordListModel<SocialPersonRow> *m_outgoing;
    FlowGeneration m_lifetime;
    PropertyNotifier m_notifier;
};

} // namespace tarvo
