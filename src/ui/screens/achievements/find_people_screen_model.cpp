#include "ui/screens/achievements/find_people_screen_model.h"

#include "data/services/achievements_service.h"
#include "l10n/app_localizations.h"
#include "ui/screens/achievements/achievements_hub_screen_model.h"

#include <async_support/detached_task.h>
#include <server_core/media_server_client.h>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcFindPeople, "tarvotv.achievements.findpeople")

namespace tarvo {

FindPeopleScreenModel::FindPeopleScreenModel(QObject *parent)
    : QObject(parent)
    , m_matches(makeSocialPersonRows(this))
    , m_notifier(this)
{
    m_notifier.start();
}

FindPeopleScreenModel::~FindPeopleScreenModel()
{
    m_loads.close();
    m_lifetime.close();
}

void FindPeopleScreenModel::setServices(AchievementsScreenServices *services)
{
    if (services == m_services)
        return;
    m_services = services;
    disconnect(m_followed);
    if (services && services->achievements)
        m_followed = connect(services->achievements.get(), &AchievementsService::changed, this, &FindPeopleScreenModel::rebuild);
    emit servicesChanged();
    runDetached(load(), lcFindPeople, "reading the server's users");
}

void FindPeopleScreenModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit searchTextChanged();
    rebuild();
}

QCoro::Task<void> FindPeopleScreenModel::load()
{
    const FlowTicket ticket = m_loads.start(this);
    const std::shared_ptr<AchievementsService> service = m_services ? m_services->achievements : nullptr;
    const std::shared_ptr<MediaServerClient> client =
        m_services && m_services->activeClient ? m_services->activeClient() : nullptr;
    std::vector<SocialUser> users;
    if (service && client)
        users = co_await service->fetchServerUsers(client);
    if (!ticket)
        co_return;
    m_users = std::move(users);
    m_loading = false;
    rebuild();
}

std::vector<SocialUser> FindPeopleScreenModel::matchesOf(const std::vector<SocialUser> &users, const QString &me,
                                                         const std::optional<FriendsList> &friends, const QString &search)
{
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
    const std::shared_ptr<AchievementsService> service = m_services ? m_services->achievements : nullptr;
    const std::shared_ptr<MediaServerClient> client =
        m_services && m_services->activeClient ? m_services->activeClient() : nullptr;
    const QString me = client ? client->userId().value_or(QString()) : QString();
    static const std::optional<FriendsList> none;
    m_matches->setRows(socialPersonRows(matchesOf(m_users, me, service ? service->friends() : none, m_searchText)));
    m_notifier.publish();
}

void FindPeopleScreenModel::add(const QString &userId, const QString &userName)
{
    runDetached(sendRequest(userId, userName), lcFindPeople, "sending a friend request");
}

QCoro::Task<void> FindPeopleScreenModel::sendRequest(QString userId, QString userName)
{
    const std::shared_ptr<AchievementsService> service = m_services ? m_services->achievements : nullptr;
    const std::shared_ptr<MediaServerClient> client =
        m_services && m_services->activeClient ? m_services->activeClient() : nullptr;
    if (!service || !client || m_busy)
        co_return;
    const FlowTicket shown = m_lifetime.join(this);
    m_busy = true;
    m_notifier.publish();
    const SocialWrite<> result = co_await service->sendFriendRequest(client, userId);
    if (shown) {
        emit writeReported(result.ok, result.message.value_or(QString()));
        if (result.ok)
            emit said(currentAppLocalizations().friendsRequestSent(userName));
    }
    co_await service->refreshSocial(client);
    if (!shown)
        co_return;
    m_busy = false;
    m_notifier.publish();
}

} // namespace tarvo
