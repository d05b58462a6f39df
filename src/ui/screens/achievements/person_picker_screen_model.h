#pragma once

// The person picker of the social pages: a fixed list of people, taken
// from the service's friends when the page opens, and what picking one
// does. A new chat opens (or finds) the one-to-one conversation with the
// person and hands it on; adding to a group adds the person to that
// conversation. A second pick while one runs is ignored.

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

struct PickPersonRow {
    QString userId;
    QString userName;
    QString imageUrl;
    bool operator==(const PickPersonRow &) const = default;
};

class PersonPickerScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvo::AchievementsScreenServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(Purpose purpose READ purpose WRITE setPurpose NOTIFY purposeChanged)
    Q_PROPERTY(QString conversationId READ conversationId WRITE setConversationId NOTIFY conversationIdChanged)
    // Friends not offered (the group's members).
    Q_PROPERTY(QStringList excludedIds READ excludedIds WRITE setExcludedIds NOTIFY excludedIdsChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY emptyTextChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *people READ people CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    enum Purpose { NewChat, AddMember };
    Q_ENUM(Purpose)

    explicit PersonPickerScreenModel(QObject *parent = nullptr);
    ~PersonPickerScreenModel() override;

    AchievementsScreenServices *services() const { return m_services; }
    void setServices(AchievementsScreenServices *services);
    Purpose purpose() const { return m_purpose; }
    void setPurpose(Purpose purpose);
    QString conversationId() const { return m_conversationId; }
    void setConversationId(const QString &id);
    QStringList excludedIds() const { return m_excludedIds; }
    void setExcludedIds(const QStringList &ids);
    QString title() const;
    QString emptyText() const;
    RecordListModelBase *people() { return &m_people; }
    const RecordListModel<PickPersonRow> &peopleRows() const { return m_people; }
    bool busy() const { return m_busy; }

    // Runs the purpose's action for the person of that row.
    Q_INVOKABLE void pick(int row);
    QCoro::Task<void> pickPerson(PickPersonRow person);

signals:
    void servicesChanged();
    void purposeChanged();
    void conversationIdChanged();
    void excludedIdsChanged();
    void titleChanged();
    void emptyTextChanged();
    void busyChanged();
    // The one-to-one chat with the picked person: this page gives way to it.
    void chatOpened(const QString &conversationId, const QString &title, const QString &otherUserId);
    // A write failed: the plugin's text, or empty for the general fallback.
    void writeFailed(const QString &message);
    // A short notice on this page.
    void noticeRequested(const QString &text);
    // The person was added: the picker closes.
    void closeRequested();

private:
    void rebuild();

    AchievementsScreenServices *m_services = nullptr;
    Purpose m_purpose = NewChat;
    QString m_conversationId;
    QStringList m_excludedIds;
    RecordListModel<PickPersonRow> m_people;
    bool m_busy = false;
    FlowGeneration m_lifetime;
    PropertyNotifier m_notifier;
};

} // namespace tarvo
