/*
 * Shows one group conversation and carries out the user's changes to it. fetch fills
 * m_conversation and, when names are lacking, m_directory; rebuild derives the member rows from
 * these two and the poller's names, and also runs when the poller reports a change. rename, manage
 * and clear go through write, which lets one change run at a time and loads the page again after a
 * success instead of editing the local copy. leaveGroup takes its own path and ends in left(). The
 * conversation id has to be in place before a load, since fetch reads it at its start.
 */
#include "ui/screens/achievements/group_info_screen_model.h"

#include "data/services/achievements_service.h"
#include "data/services/social_actions.h"
#include "l10n/app_localizations.h"
#include "ui/screens/achievements/chats_rules.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>
#include <QVariantMap>

Q_LOGGING_CATEGORY(lcGroupInfo, "tarvotv.achievements.groupinfo")

namespace tarvo {

namespace {

using GroupInfoRow = GroupMemberRow;
using GroupInfoModel = RecordListModel<GroupMemberRow>;

// The switch has no default label, so a compiler that warns about unhandled enumerators points at
// a newly added choice. Removal leaves the switch and shares the final return, which gives every
// path a value.
GroupInfoScreenModel::MemberAction actionOf(chats_rules::MemberChoice choice)
{
    switch (choice) {
    case chats_rules::MemberChoice::promote:
        return GroupInfoScreenModel::MakeAdmin;
    case chats_rules::MemberChoice::demote:
        return GroupInfoScreenModel::RemoveAdmin;
    case chats_rules::MemberChoice::remove:
        break;
    }
    return GroupInfoScreenModel::RemoveMember;
}

} // namespace

GroupInfoScreenModel::GroupInfoScreenModel(QObject *parent)
    : AchievementsPageModel(parent)
    , m_members({GroupInfoModel::field("userId", &GroupInfoRow::userId), GroupInfoModel::field("name", &GroupInfoRow::name),
                 GroupInfoModel::field("roleLabel", &GroupInfoRow::roleLabel), GroupInfoModel::field("manageable", &GroupInfoRow::manageable),
                 GroupInfoModel::field("imageUrl", &GroupInfoRow::imageUrl)},
                this)
    , m_notifier(this)
{
    m_notifier.start();
    // The poller is reached through the services, so the subscription to its changes has to be
    // renewed whenever they are replaced.
    connect(this, &AchievementsPageModel::servicesChanged, this, &GroupInfoScreenModel::followService);
}

// Ends the tickets held by write and leaveGroup, so that a coroutine resuming after this point
// returns before it touches a member.
GroupInfoScreenModel::~GroupInfoScreenModel() { m_lifetime.close(); }

void GroupInfoScreenModel::followService()
{
    // The old connection goes first: otherwise a replaced poller would go on triggering rebuilds,
    // and a repeated call would stack a second connection to the same one.
    QObject::disconnect(m_changed);
    if (const std::shared_ptr<AchievementsPoller> poller = this->poller())
        m_changed = connect(poller.get(), &AchievementsPoller::changed, this, &GroupInfoScreenModel::rebuild);
}

// Stores the id and starts no load itself; the next fetch or write picks it up.
void GroupInfoScreenModel::setConversationId(const QString &id)
{
    if (id == m_conversationId)
        return;
    m_conversationId = id;
    emit conversationIdChanged();
}

void GroupInfoScreenModel::setName(const QString &name)
{
    // Cut before comparing, so the limit holds for typed and loaded names alike: of 120 UTF-16
    // units the first 100 stay, and further typing at the end of a full name changes nothing and
    // emits nothing.
    const QString limited = name.left(kNameLimit);
    if (limited == m_name)
        return;
    m_name = limited;
    emit nameChanged();
}

QString GroupInfoScreenModel::memberCountText() const
{
    return currentAppLocalizations().chatMemberCount(m_conversation ? int(m_conversation->participantIds.size()) : 0);
}

QString GroupInfoScreenModel::me() const { return chats_rules::currentUserId(client()); }

QCoro::Task<void> GroupInfoScreenModel::fetch(std::shared_ptr<AchievementsService> service,
                                              std::shared_ptr<MediaServerClient> client, FlowTicket ticket)
{
    std::optional<ChatConversation> conversation;
    // Without an id no request is made and the conversation stays empty, just as after a read that
    // brought none.
    if (!m_conversationId.isEmpty()) {
        conversation = co_await service->fetchConversation(client, m_conversationId);
        if (!ticket)
            co_return;
    }
    // Assigned only once the ticket has been checked, so an outdated load can't overwrite newer
    // data. An empty result replaces the earlier conversation too.
    m_conversation = std::move(conversation);
    if (m_conversation) {
        setName(m_conversation->title.value_or(QString()));
        const QString self = chats_rules::currentUserId(client);
        const chats_rules::KnownName known = [poller = poller()](const QString &id) {
            return poller ? poller->displayNameFor(id) : std::nullopt;
        };
        // The server's user list is read only when the participants' names can't be settled
        // without it. During this wait m_conversation is already the new one, so a poller change
        // may build rows with the names known so far; the final rebuild adds the directory's.
        if (chats_rules::needsDirectory(*m_conversation, self, known)) {
            const std::vector<SocialUser> users = co_await service->fetchServerUsers(client);
            if (!ticket)
                co_return;
            m_directory = chats_rules::directoryNames(users);
        }
    }
    rebuild();
}

void GroupInfoScreenModel::clearResults() { rebuild(); }

void GroupInfoScreenModel::rebuild()
{
    const std::shared_ptr<AchievementsPoller> poller = this->poller();
    const std::shared_ptr<MediaServerClient> client = this->client();
    QList<GroupInfoRow> rows;
    if (m_conversation) {
        const AppLocalizations l10n = currentAppLocalizations();
        const QString self = chats_rules::currentUserId(client);
        const chats_rules::KnownName known = [poller](const QString &id) {
            return poller ? poller->displayNameFor(id) : std::nullopt;
        };
        // Rows keep the order of participantIds. The values follow the declaration order of
        // GroupMemberRow, and as most are strings, swapping two of them would still compile.
        for (const QString &id : m_conversation->participantIds)
            rows.append({id, chats_rules::memberName(id, self, known, m_directory, l10n),
                         chats_rules::roleLabel(*m_conversation, id, l10n),
                         chats_rules::canManage(*m_conversation, self, id), chats_rules::userImageUrl(client, id)});
    }
    m_members.setRows(rows);
    // Comes after setRows, so listeners to the published properties find the new rows in place.
    m_notifier.publish();
}

QVariantList GroupInfoScreenModel::memberOptions(int row) const
{
    QVariantList out;
    // The range test stands before rows().at(row), which may only be reached with a valid index. A
    // row from an outdated menu thus yields an empty list.
    if (!m_conversation || row < 0 || row >= m_members.count() || !m_members.rows().at(row).manageable)
        return out;
    const AppLocalizations l10n = currentAppLocalizations();
    for (const chats_rules::MemberChoice choice :
         chats_rules::memberChoices(*m_conversation, me(), m_members.rows().at(row).userId))
        out.append(QVariantMap{{QStringLiteral("label"), chats_rules::memberChoiceLabel(choice, l10n)},
                               {QStringLiteral("value"), int(actionOf(choice))}});
    return out;
}

// Only the title sent is trimmed: "  Film night " goes out as "Film night", while m_name keeps the
// typed text until a load sets it from the stored title.
void GroupInfoScreenModel::rename()
{
    runDetached(write({Write::Kind::rename, {}, m_name.trimmed()}), lcGroupInfo, "renaming a group");
}

void GroupInfoScreenModel::manage(int row, int action)
{
    if (row < 0 || row >= m_members.count() || !m_members.rows().at(row).manageable)
        return;
    const QString id = m_members.rows().at(row).userId;
    // Turns the number from memberOptions back into a write: 0 promotes, 1 demotes and every other
    // value removes, so a new MemberAction needs its own branch here.
    const Write::Kind kind = action == MakeAdmin     ? Write::Kind::promote
                             : action == RemoveAdmin ? Write::Kind::demote
                                                     : Write::Kind::remove;
    runDetached(write({kind, id, {}}), lcGroupInfo, "changing a group member");
}

void GroupInfoScreenModel::clear()
{
    runDetached(write({Write::Kind::clear, {}, {}}), lcGroupInfo, "clearing a group conversation");
}

void GroupInfoScreenModel::leave()
{
    runDetached(leaveGroup(), lcGroupInfo, "leaving a group");
}

QCoro::Task<void> GroupInfoScreenModel::write(Write what)
{
    const std::shared_ptr<AchievementsService> service = this->service();
    const std::shared_ptr<MediaServerClient> client = this->client();
    // A call made while another write runs is dropped without a report.
    if (!service || !client || m_busy)
        co_return;
    const FlowTicket alive = m_lifetime.join(this);
    m_busy = true;
    m_notifier.publish();
    // A copy, so the request keeps its target even if the conversationId property changes while it
    // runs.
    const QString id = m_conversationId;
    SocialWrite<> result;
    switch (what.kind) {
    case Write::Kind::rename:
        result = co_await service->social().renameGroup(client, id, what.title);
        break;
    case Write::Kind::promote:
        result = co_await service->social().setGroupAdmin(client, id, what.userId, true);
        break;
    case Write::Kind::demote:
        result = co_await service->social().setGroupAdmin(client, id, what.userId, false);
        break;
    case Write::Kind::remove:
        result = co_await service->social().removeGroupMember(client, id, what.userId);
        break;
    case Write::Kind::clear:
        result = co_await service->social().clearConversation(client, id);
        break;
    }
    if (!alive)
        co_return;
    // Released before the result is looked at, so a failed write also leaves the page usable. The
    // refresh and reload below run with busy already off.
    m_busy = false;
    m_notifier.publish();
    if (!reportWrite(result))
        co_return;
    co_await refreshSocial(client);
    // Every co_await is a point where the page may be destroyed, so the ticket is tested again
    // before load touches the object.
    if (!alive)
        co_return;
    co_await load();
}

// Leaving is the removal of the current user from the members. No reload follows, because left()
// closes the page; a failed request is reported and the page stays open.
QCoro::Task<void> GroupInfoScreenModel::leaveGroup()
{
    const std::shared_ptr<AchievementsService> service = this->service();
    const std::shared_ptr<MediaServerClient> client = this->client();
    const QString self = chats_rules::currentUserId(client);
    if (!service || !client)
        co_return;
    const FlowTicket alive = m_lifetime.join(this);
    const SocialWrite<> result = co_await service->social().removeGroupMember(client, m_conversationId, self);
    if (!alive)
        co_return;
    if (!reportWrite(result))
        co_return;
    co_await refreshSocial(client);
    if (!alive)
        co_return;
    emit left();
}

} // namespace tarvo
