/*
 * Turns a set of picked friends into a group chat. The ids in m_selected are the lasting state;
 * the rows are derived from them and the poller's friends by rebuild(), which runs when the
 * services change, on the poller's changed signal and after a toggle. create() starts
 * createGroup() detached, which holds m_busy during the write, refreshes the poller and then hands
 * the new chat on through chatOpened.
 */
#include "ui/screens/achievements/new_group_screen_model.h"

#include "data/services/achievements_service.h"
#include "data/services/social_actions.h"
#include "ui/screens/achievements/achievements_page_model.h"
#include "ui/screens/achievements/chats_rules.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcNewGroup, "tarvotv.achievements.newgroup")

namespace tarvo {

namespace {

using NewGroupRow = GroupFriendRow;
using NewGroupModel = RecordListModel<GroupFriendRow>;

bool holds(const QStringList &ids, const QString &id)
{
    return std::any_of(ids.begin(), ids.end(), [&id](const QString &other) { return sameUserId(other, id); });
}

} // namespace

NewGroupScreenModel::NewGroupScreenModel(QObject *parent)
    : QObject(parent)
    , m_friends({NewGroupModel::field("userId", &NewGroupRow::userId), NewGroupModel::field("userName", &NewGroupRow::userName),
                 NewGroupModel::field("online", &NewGroupRow::online), NewGroupModel::field("selected", &NewGroupRow::selected),
                 NewGroupModel::field("imageUrl", &NewGroupRow::imageUrl)},
                this)
    , m_notifier(this)
{
    m_notifier.start();
}

// Makes the tickets handed out by createGroup() stale, so a coroutine that resumes later returns
// before it reads a member.
NewGroupScreenModel::~NewGroupScreenModel() { m_lifetime.close(); }

void NewGroupScreenModel::setServices(AchievementsScreenServices *services)
{
    if (services == m_services)
        return;
    // m_changed is overwritten below, so the old poller is let go first; otherwise its signal
    // would go on driving rebuild() beside the new one's.
    QObject::disconnect(m_changed);
    m_services = services;
    emit servicesChanged();
    if (m_services && m_services->poller)
        m_changed = connect(m_services->poller.get(), &AchievementsPoller::changed, this, &NewGroupScreenModel::rebuild);
    rebuild();
}

void NewGroupScreenModel::setName(const QString &name)
{
    // The cut comes before the comparison: with 100 characters stored, appending one more gives
    // the same name again and no signal.
    const QString limited = name.left(kNameLimit);
    if (limited == m_name)
        return;
    m_name = limited;
    emit nameChanged();
}

void NewGroupScreenModel::rebuild()
{
    const std::shared_ptr<AchievementsPoller> poller = pollerOf(m_services);
    const std::shared_ptr<MediaServerClient> client = activeClientOf(m_services);
    QList<NewGroupRow> rows;
    if (poller && poller->friends()) {
        for (const Friend &person : poller->friends()->friends)
            rows.append({person.userId, person.userName, person.online, holds(m_selected, person.userId),
                         chats_rules::userImageUrl(client, person.userId)});
    }
    m_friends.setRows(rows);
    m_notifier.publish();
}

void NewGroupScreenModel::toggle(int row)
{
    if (row < 0 || row >= m_friends.count())
        return;
    // Picks are kept in the order made: with A, B, C picked, toggling B leaves A, C, and toggling
    // it again gives A, C, B.
    const QString id = m_friends.rows().at(row).userId;
    const qsizetype at = m_selected.indexOf(id);
    if (at >= 0)
        m_selected.removeAt(at);
    else
        m_selected.append(id);
    rebuild();
}

void NewGroupScreenModel::create()
{
    runDetached(createGroup(), lcNewGroup, "creating a group");
}

QCoro::Task<void> NewGroupScreenModel::createGroup()
{
    const std::shared_ptr<AchievementsService> service = achievementsOf(m_services);
    const std::shared_ptr<AchievementsPoller> poller = pollerOf(m_services);
    const std::shared_ptr<MediaServerClient> client = activeClientOf(m_services);
    if (!service || !poller || !client || m_busy || m_selected.size() < kMinimumMembers)
        co_return;
    const FlowTicket alive = m_lifetime.join(this);
    m_busy = true;
    m_notifier.publish();
    // A copy, since toggle() stays possible during the write: the chat title below must be built
    // from the members that were sent.
    const QStringList selected = m_selected;
    const SocialWrite<ChatConversation> created =
        co_await service->social().createGroup(client, selected, chats_rules::groupTitleToSend(m_name));
    if (!alive)
        co_return;
    m_busy = false;
    m_notifier.publish();
    if (!created.ok) {
        emit writeFailed(created.message.value_or(QString()));
        co_return;
    }
    // A success without a conversation leaves the page as it is.
    if (!created.value)
        co_return;
    // Awaited before chatOpened is emitted, because the title is worked out from poller->friends()
    // as it stands afterwards; the page may close meanwhile, hence the second ticket check.
    co_await poller->refreshSocial(client);
    if (!alive)
        co_return;
    emit chatOpened(created.value->id, chats_rules::newGroupChatTitle(*created.value, selected, poller->friends()));
}

} // namespace tarvo
