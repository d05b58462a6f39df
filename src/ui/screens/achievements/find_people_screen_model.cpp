/*
 * Offers server users to befriend by filtering a fetched user list against the signed-in id, the
 * friends list and the search text. A fetch stores the users and subscribes to the poller; after
 * that, a new search text or a poller notification filters the stored users again without another
 * user request. Sending a friend request holds the busy flag, reports the outcome and refreshes
 * the social data that the filter reads.
 */
#include "ui/screens/achievements/find_people_screen_model.h"

#include "data/services/achievements_service.h"
#include "data/services/social_actions.h"
#include "l10n/app_localizations.h"

#include <async_support/detached_task.h>
#include <server_core/media_server_client.h>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcFindPeople, "tarvotv.achievements.findpeople")

namespace tarvo {

FindPeopleScreenModel::FindPeopleScreenModel(QObject *parent)
    : AchievementsPageModel(parent)
    , m_matches(makeSocialPersonRows(this))
    , m_notifier(this)
{
    m_notifier.start();
}

FindPeopleScreenModel::~FindPeopleScreenModel() { m_lifetime.close(); }

void FindPeopleScreenModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit searchTextChanged();
    rebuild();
}

QCoro::Task<void> FindPeopleScreenModel::fetch(std::shared_ptr<AchievementsService> service,
                                               std::shared_ptr<MediaServerClient> client, FlowTicket ticket)
{
    std::vector<SocialUser> users = co_await service->fetchServerUsers(client);
    if (!ticket)
        co_return;
    m_users = std::move(users);
    // The matches follow the friends list: a request sent drops its user.
    disconnect(m_followed);
    // Connected anew by each fetch that gets here. Without the disconnect before it, connections
    // would pile up and one notification would run rebuild several times.
    if (const std::shared_ptr<AchievementsPoller> known = poller())
        m_followed = connect(known.get(), &AchievementsPoller::changed, this, &FindPeopleScreenModel::rebuild);
    rebuild();
}

// Keeps the order of `users`. Skipped users don't count toward the limit: 40 users of whom 10 are
// friends can still give 25 matches. Without a friends list nobody is left out as friend or
// pending.
std::vector<SocialUser> FindPeopleScreenModel::matchesOf(const std::vector<SocialUser> &users, const QString &me,
                                                         const std::optional<FriendsList> &friends, const QString &search)
{
    // " An " becomes "an" and finds "Hanna". An empty search is contained in any name, so it
    // offers the first users that pass the other tests.
    const QString needle = search.trimmed().toLower();
    std::vector<SocialUser> out;
    for (const SocialUser &user : users) {
        if (int(out.size()) == kMaxMatches)
            break;
        if (sameUserId(user.userId, me))
            continue;
        if (friends && (friends->isFriend(user.userId) || friends->isPending(user.userId)))
            continue;
        if (!user.userName.toLower().contains(needle))
            continue;
        out.push_back(user);
    }
    return out;
}

void FindPeopleScreenModel::rebuild()
{
    const std::shared_ptr<AchievementsPoller> known = poller();
    const std::shared_ptr<MediaServerClient> active = client();
    const QString me = active ? active->userId().value_or(QString()) : QString();
    // A named empty list lets the conditional below yield a reference; std::nullopt in its place
    // would copy the whole friends list.
    static const std::optional<FriendsList> none;
    m_matches->setRows(socialPersonRows(matchesOf(m_users, me, known ? known->friends() : none, m_searchText)));
    m_notifier.publish();
}

void FindPeopleScreenModel::add(const QString &userId, const QString &userName)
{
    runDetached(sendRequest(userId, userName), lcFindPeople, "sending a friend request");
}

// The strings are taken by value because the coroutine can outlive the call from add and the
// references passed to it.
QCoro::Task<void> FindPeopleScreenModel::sendRequest(QString userId, QString userName)
{
    const std::shared_ptr<AchievementsService> achievements = service();
    const std::shared_ptr<MediaServerClient> active = client();
    if (!achievements || !active || m_busy)
        co_return;
    const FlowTicket shown = m_lifetime.join(this);
    // Set with no wait since the m_busy test, so a second call can't slip in between.
    m_busy = true;
    m_notifier.publish();
    const SocialWrite<> result = co_await achievements->social().sendFriendRequest(active, userId);
    if (shown && reportWrite(result))
        emit noticeRequested(currentAppLocalizations().friendsRequestSent(userName));
    // The user now has a pending request and leaves the matches.
    co_await refreshSocial(active);
    if (!shown)
        co_return;
    m_busy = false;
    m_notifier.publish();
}

} // namespace tarvo
