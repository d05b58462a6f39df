#pragma once

// The group details page: the group's name with its rename, the members with
// their roles and what the current user may do to each, adding people,
// clearing the conversation and leaving. It loads when it opens and again
// after every successful write (without showing the spinner again); a load
// that brings no conversation offers the retry. A failed write is reported
// through the frame (writeFailed).

#include "data/models/social_models.h"
#include "ui/screens/achievements/achievements_page_model.h"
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

struct GroupMemberRow {
    QString userId;
    QString name;
    QString roleLabel;
    bool manageable = false;
    QString imageUrl;
    bool operator==(const GroupMemberRow &) const = default;
};

class GroupInfoScreenModel : public AchievementsPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString conversationId READ conversationId WRITE setConversationId NOTIFY conversationIdChanged)
    // False once a load brought no conversation: the page offers the retry.
    Q_PROPERTY(bool hasConversation READ hasConversation NOTIFY hasConversationChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(int nameLimit READ nameLimit CONSTANT)
    Q_PROPERTY(QString memberCountText READ memberCountText NOTIFY memberCountTextChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *members READ members CONSTANT)
    // The members' ids: the friends the add-people picker leaves out.
    Q_PROPERTY(QStringList participantIds READ participantIds NOTIFY participantIdsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    // What a member's choice does (the values `memberOptions` offers).
    enum MemberAction { MakeAdmin, RemoveAdmin, RemoveMember };
    Q_ENUM(MemberAction)
    static constexpr int kNameLimit = 100;

    explicit GroupInfoScreenModel(QObject *parent = nullptr);
    ~GroupInfoScreenModel() override;

    // Set before the services (made in QML: before the page completes).
    QString conversationId() const { return m_conversationId; }
    void setConversationId(const QString &id);
    bool hasConversation() const { return m_conversation.has_value(); }
    QString name() const { return m_name; }
    void setName(const QString &name);
    static int nameLimit() { return kNameLimit; }
    QString memberCountText() const;
    RecordListModelBase *members() { return &m_members; }
    const RecordListModel<GroupMemberRow> &memberRows() const { return m_members; }
    QStringList participantIds() const { return m_conversation ? m_conversation->participantIds : QStringList(); }
    bool busy() const { return m_busy; }
    const std::optional<ChatConversation> &conversation() const { return m_conversation; }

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
    void conversationIdChanged();
    void hasConversationChanged();
    void nameChanged();
    void memberCountTextChanged();
    void participantIdsChanged();
    void busyChanged();
    // The user left: this page and the chat below it close.
    void left();

protected:
    QCoro::Task<void> fetch(std::shared_ptr<AchievementsService> service, std::shared_ptr<MediaServerClient> client,
                            FlowTicket ticket) override;
    void clearResults() override;

private:
    void followService();
    void rebuild();
    QString me() const;

    QString m_conversationId;
    QString m_name;
    std::optional<ChatConversation> m_conversation;
    QHash<QString, QString> m_directory;
    RecordListModel<GroupMemberRow> m_members;
    bool m_busy = false;
    QMetaObject::Connection m_changed;
    FlowGeneration m_lifetime;
    PropertyNotifier m_notifier;
};

} // namespace tarvo
