#pragma once

// The chats list of the settings panel: the conversations the achievements
// service holds, in its order, redrawn whenever it notifies; one social
// refresh when the page opens.

#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class AchievementsScreenServices;

struct ChatsListEntry {
    QString conversationId;
    bool isGroup = false;
    QString otherUserId;
    QString otherUserName;
    int unreadCount = 0;
    QString previewText;
    QString timeText;
    QString imageUrl;
    bool operator==(const ChatsListEntry &) const = default;
};

class ChatsScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvo::AchievementsScreenServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *threads READ threads CONSTANT)
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)
public:
    explicit ChatsScreenModel(QObject *parent = nullptr);
    ~ChatsScreenModel() override;

    AchievementsScreenServices *services() const { return m_services; }
    // Shows the service's threads and starts one refresh with the signed-in client.
    void setServices(AchievementsScreenServices *services);
    RecordListModelBase *threads() { return &m_threads; }
    const RecordListModel<ChatsListEntry> &threadRows() const { return m_threads; }
    bool empty() const { return m_threads.count() == 0; }

signals:
    void servicesChanged();
    void emptyChanged();

private:
    void rebuild();

    AchievementsScreenServices *m_services = nullptr;
    RecordListModel<ChatsListEntry> m_threads;
    QMetaObject::Connection m_changed;
    PropertyNotifier m_notifier;
};

} // namespace tarvo
