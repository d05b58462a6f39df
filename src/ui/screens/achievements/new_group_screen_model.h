#pragma once

// The new-group page: a name and at least two picked friends make a group,
// whose chat then takes the page's place. The friends shown are the
// service's at every notification; the selection keeps its order.

#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class AchievementsScreenServices;

struct GroupFriendRow {
    QString userId;
    QString userName;
    bool online = false;
    bool selected = false;
    QString imageUrl;
    bool operator==(const GroupFriendRow &) const = default;
};

class NewGroupScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvo::AchievementsScreenServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(int nameLimit READ nameLimit CONSTANT)
    Q_PROPERTY(tarvo::RecordListModelBase *friends READ friends CONSTANT)
    Q_PROPERTY(bool hasFriends READ hasFriends NOTIFY hasFriendsChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectedCountChanged)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY canCreateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    static constexpr int kNameLimit = 100;
    static constexpr int kMinimumMembers = 2;

    explicit NewGroupScreenModel(QObject *parent = nullptr);
    ~NewGroupScreenModel() override;

    AchievementsScreenServices *services() const { return m_services; }
    void setServices(AchievementsScreenServices *services);
    QString name() const { return m_name; }
    void setName(const QString &name);
    static int nameLimit() { return kNameLimit; }
    RecordListModelBase *friends() { return &m_friends; }
    const RecordListModel<GroupFriendRow> &friendRows() const { return m_friends; }
    bool hasFriends() const { return m_friends.count() > 0; }
    int selectedCount() const { return int(m_selected.size()); }
    const QStringList &selectedIds() const { return m_selected; }
    bool canCreate() const { return m_selected.size() >= kMinimumMembers && !m_busy; }
    bool busy() const { return m_busy; }

    // Selects the friend of that row, or deselects them.
    Q_INVOKABLE void toggle(int row);
    Q_INVOKABLE void create();
    QCoro::Task<void> createGroup();

signals:
    void servicesChanged();
    void nameChanged();
    void hasFriendsChanged();
    void selectedCountChanged();
    void canCreateChanged();
    void busyChanged();
    // A write failed: the plugin's text, or empty for the general fallback.
    void writeFailed(const QString &message);
    // The group exists: its chat takes this page's place.
    void chatOpened(const QString &conversationId, const QString &title);

private:
    void rebuild();

    AchievementsScreenServices *m_services = nullptr;
    QString m_name;
    QStringList m_selected;
    RecordListModel<GroupFriendRow> m_friends;
    bool m_busy = false;
    QMetaObject::Connection m_changed;
    FlowGeneration m_lifetime;
    PropertyNotifier m_notifier;
};

} // namespace tarvo
