/*
 * Drives two pages from the poller's friends list: the friends split by presence, and the open
 * requests in both directions. Both models subscribe to the poller when their services are set and
 * rebuild their rows whenever it notifies. The friends model also starts a refresh and tracks
 * loading, while the requests model begins with the list at hand. Answering or withdrawing a
 * request ends in a social refresh, whose notification brings the new rows.
 */
#include "ui/screens/achievements/friends_screen_model.h"

#include "data/services/achievements_service.h"
#include "data/services/social_actions.h"
#include "l10n/app_localizations.h"
#include "ui/screens/achievements/achievements_page_model.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcFriendsScreen, "tarvotv.achievements.friends")

namespace tarvo {

FriendsScreenModel::FriendsScreenModel(QObject *parent)
    : QObject(parent)
    , m_online(makeFriendRows(this))
    , m_offline(makeFriendRows(this))
    , m_notifier(this)
{
    m_notifier.start();
}

// Closed here so that a load still waiting finds its ticket void and doesn't write to a destroyed
// model.
FriendsScreenModel::~FriendsScreenModel() { m_loads.close(); }

void FriendsScreenModel::setServices(AchievementsScreenServices *services)
{
    if (services == m_services)
        return;
    m_services = services;
    // Dropped before connecting again, so that the former poller no longer triggers rebuilds;
    // without a new poller the model simply follows none.
    disconnect(m_followed);
    if (const std::shared_ptr<AchievementsPoller> poller = pollerOf(services))
        m_followed = connect(poller.get(), &AchievementsPoller::changed, this, &FriendsScreenModel::rebuild);
    emit servicesChanged();
    // Shows the list the poller already holds at once, before the refresh has any answer.
    rebuild();
    refresh();
}

// Raises the loading flag before the refresh, so the page shows it during the wait. Either the end
// of load or a rebuild that finds a friends list lowers it.
void FriendsScreenModel::retry()
{
    m_loading = true;
    m_notifier.publish();
    refresh();
}

void FriendsScreenModel::refresh()
{
    runDetached(load(), lcFriendsScreen, "refreshing the friends list");
}

QCoro::Task<void> FriendsScreenModel::load()
{
    const FlowTicket ticket = m_loads.start(this);
    const std::shared_ptr<AchievementsPoller> poller = pollerOf(m_services);
    const std::shared_ptr<MediaServerClient> client = activeClientOf(m_services);
    // Without a poller or client there is nothing to wait for, and the loading flag is lowered
    // right away.
    if (poller && client)
        co_await poller->refreshSocial(client);
    if (!ticket)
        co_return;
    // Lowered even if the refresh brought no list, so that loading ends and m_hasList alone tells
    // whether there is something to show.
    m_loading = false;
    rebuild();
}

void FriendsScreenModel::rebuild()
{
    const std::shared_ptr<AchievementsPoller> poller = pollerOf(m_services);
    const std::optional<FriendsList> *list = poller ? &poller->friends() : nullptr;
    const AppLocalizations l10n = currentAppLocalizations();
    m_hasList = list && list->has_value();
    QList<FriendRow> online, offline;
    if (m_hasList) {
        const FriendsList &friends = **list;
        const QDateTime now = poller->clock()->now();
        // Picks the target list by presence and keeps the order within each: online Ann, offline
        // Ben, online Cem gives Ann and Cem in one, Ben in the other.
        for (const Friend &person : friends.friends)
            (person.online ? online : offline).append(friendRow(person, now, l10n));
        m_simpleMode = friends.simpleMode;
        m_noFriends = friends.friends.empty();
        m_requestsSubtitle = l10n.friendsRequestCount(int(friends.incoming.size()));
    } else {
        m_simpleMode = false;
        // False without a list: no friends is claimed only when a list is known and empty.
        m_noFriends = false;
        m_requestsSubtitle = l10n.friendsRequestCount(0);
    }
    // Comes from the poller rather than the friends list, so it can be above zero while no list is
    // there.
    m_unreadSubtitle = l10n.friendsUnreadCount(poller ? poller->unreadMessageCount() : 0);
    // The lists show with the friends list, also while a refresh runs.
    if (m_hasList)
        m_loading = false;
    m_online->setRows(online);
    m_offline->setRows(offline);
    m_notifier.publish();
}

FriendRequestsScreenModel::FriendRequestsScreenModel(QObject *parent)
    : QObject(parent)
    , m_incoming(makeSocialPersonRows(this))
    , m_outgoing(makeSocialPersonRows(this))
    , m_notifier(this)
{
    m_notifier.start();
}

FriendRequestsScreenModel::~FriendRequestsScreenModel() { m_lifetime.close(); }

void FriendRequestsScreenModel::setServices(AchievementsScreenServices *services)
{
    if (services == m_services)
        return;
    m_services = services;
    disconnect(m_followed);
    if (const std::shared_ptr<AchievementsPoller> poller = pollerOf(services))
        m_followed = connect(poller.get(), &AchievementsPoller::changed, this, &FriendRequestsScreenModel::rebuild);
    emit servicesChanged();
    rebuild();
}

void FriendRequestsScreenModel::rebuild()
{
    const std::shared_ptr<AchievementsPoller> poller = pollerOf(m_services);
    const std::optional<FriendsList> *list = poller ? &poller->friends() : nullptr;
    if (list && list->has_value()) {
        m_incoming->setRows(socialPersonRows((*list)->incoming));
        m_outgoing->setRows(socialPersonRows((*list)->outgoing));
    } else {
        m_incoming->setRows({});
        m_outgoing->setRows({});
    }
    m_notifier.publish();
}

// Declining uses the same removal as withdrawing, so Write needs no third operation.
void FriendRequestsScreenModel::answer(const QString &userId, bool accept)
{
    runDetached(write(accept ? Write::accept : Write::remove, userId), lcFriendsScreen, "answering a friend request");
}

void FriendRequestsScreenModel::withdraw(const QString &userId)
{
    runDetached(write(Write::remove, userId), lcFriendsScreen, "withdrawing a friend request");
}

// Allows one write at a time; a call while busy, or without service, poller or client, is dropped
// without a report. The id is taken by value because the coroutine can outlive the caller's
// reference.
QCoro::Task<void> FriendRequestsScreenModel::write(Write operation, QString userId)
{
    const std::shared_ptr<AchievementsService> service = achievementsOf(m_services);
    const std::shared_ptr<AchievementsPoller> poller = pollerOf(m_services);
    const std::shared_ptr<MediaServerClient> client = activeClientOf(m_services);
    if (!service || !poller || !client || m_busy)
        co_return;
    const FlowTicket shown = m_lifetime.join(this);
    m_busy = true;
    m_notifier.publish();
    SocialWrite<> result;
    if (operation == Write::accept)
        result = co_await service->social().acceptFriendRequest(client, userId);
    else
        result = co_await service->social().removeFriend(client, userId);
    if (shown)
        emit writeReported(result.ok, result.message.value_or(QString()));
    // The answered request leaves the list, also when the page was left.
    co_await poller->refreshSocial(client);
    // Checked again because the page may have gone during the refresh; the busy flag lasts until
    // the refresh ends.
    if (!shown)
        co_return;
    m_busy = false;
    m_notifier.publish();
}

} // namespace tarvo
