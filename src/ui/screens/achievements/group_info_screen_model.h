#pragma once

// The group details page: the group's name with its rename, the members with
// their roles and what the current user may do to each, adding people,
// clearing the conversation and leaving. It loads when it opens and again
// after every successful write (without showing the spinner again); a load
// that brings no conversation offers the retry.

#include "data/models/social_models.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvo {

class AchievementsScreenServices;

struct GroupMemberRow {
    QString userId;
    QString name;
    QString roleLabel;
    bool manageable = false;
    QString imageUrl;
    bool operator==(const GroupMemberRow &) const = default;
};

class GroupInfoScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvo::AchievementsScreenServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(QString conversationId READ conversationId WRITE setConversationId NOTIFY conversationIdChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString memberCountText READ memberCountText NOTIFY memberCountTextChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *members READ members CONSTANT)
    // The members' ids: the friends the add-people picker leaves out.
    Q_PROPERTY(QStringList participantIds READ participantIds NOTIFY participantIdsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    enum State { Loading, Loaded, Failed };
    Q_ENUM(State)
    // What a member's choice does (the values `memberOptions` offers).
    enum MemberAction { MakeAdmin, RemoveAdmin, RemoveMember };
    Q_ENUM(MemberAction)
    static constexpr int kNameLimit = 100;

    explicit GroupInfoScreenModel(QObject *parent = nullptr);
    ~GroupInfoScreenModel() override;

    AchievementsScreenServices *services() const { return m_services; }
    // Loads once both the services and the conversation id are known.
    void setServices(AchievementsScreenServices *services);
    QString conversationId() const { return m_conversationId; }
    void setConversationId(const QString &id);
    State state() const { return m_state; }
    QString name() const { return m_name; }
    void setName(const QString &name);
    QString memberCountText() const;
    RecordListModelBase *members() { return &m_members; }
    const RecordListModel<GroupMemberRow> &memberRows() const { return m_members; }
    QStringList participantIds() const { return m_conversation ? m_conversation->participantIds : QStringList(); }
    bool busy() const { return m_busy; }
    const std::optional<ChatConversation> &conversation() const { return m_conversation; }

    // Loads again, the shown content kept until the answer (after a member was added).
    Q_INVOKABLE void reload();
    // The retry of a failed load: the spinner shows until the answer.
    Q_INVOKABLE void retry();
    QCoro::Task<void> load();

    Q_INVOKABLE void rename();
    // The choices for the member of that row, in order: [{label, value}] with
    // a MemberAction as the value; none when the user may not act on them.
    Q_INVOKABLE QVariantList memberOptions(int row) const;
    Q_INVOKABLE void manage(int row, int action);
    // Confirmed by the user.
    Q_INVOKABLE void clear();
    Q_INVOKABLE void leave();

    struct Write {
        enum class Kind { rename, promote, demote, remove, clear };
        Kind kind = Kind::rename;
        QString userId;
        QString title;
    };
    QCoro::Task<void> write(Write what);
    QCoro::Task<void> leaveGroup();

signals:
    void servicesChanged();
    void conversationIdChanged();
    void stateChanged();
    void nameChanged();
    void memberCountTextChanged();
    void participantIdsChanged();
    void busyChanged();
    void writeReported(bool ok, const QString &message);
    // The user left: this page and the chat below it close.
    void left();

private:
    void startLoad();
    void rebuild();
    QString me() const;

    AchievementsScreenServices *m_services = nullptr;
    QString m_conversationId;
    State m_state = Loading;
    QString m_name;
    std::optional<ChatConversation> m_conversation;
    QHash<QString, QString> m_directory;
    RecordListModel<GroupMemberRow> m_members;
    bool m_busy = false;
    bool m_started = false;
    QMetaObject::Connection m_changed;
    FlowGeneration m_loads;
    FlowGeneration m_lifetime;
    PropertyNotifier m_notifier;
};

} // namespace tarvo
