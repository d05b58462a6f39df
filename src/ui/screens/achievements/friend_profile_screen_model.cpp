/*
 * Combines a fetched public profile and block list with the poller's friends list into the texts
 * and flags of one user's page. A fetch stores the profile and the block state, and rebuild
 * derives the rest; it runs again on a poller notification or a new id or name. The actions share
 * one pattern: beginAction claims the busy flag and hands out service and client, the coroutine
 * awaits the write, checks that the page still exists, then reports and clears the flag. Opening a
 * chat differs, as it holds the flag until chatClosed.
 */
#include "ui/screens/achievements/friend_profile_screen_model.h"

#include "data/services/achievements_service.h"
#include "data/services/social_actions.h"
#include "l10n/app_localizations.h"
#include "ui/components/achievements/achievement_rules.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>

#include <QCoroFuture>
#include <QLocale>
#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcFriendProfile, "tarvotv.achievements.profile")

namespace tarvo {

FriendProfileScreenModel::FriendProfileScreenModel(QObject *parent)
    : AchievementsPageModel(parent)
    , m_notifier(this)
{
    m_notifier.start();
}

// Closed before the members go, so that an action still waiting finds its ticket void and returns
// without touching them.
FriendProfileScreenModel::~FriendProfileScreenModel() { m_lifetime.close(); }

void FriendProfileScreenModel::setUserId(const QString &id)
{
    if (id == m_userId)
        return;
    m_userId = id;
    emit userIdChanged();
    // Looks the new id up in the friends list at hand; the profile and the block state change in
    // fetch and writeBlocked, not here.
    rebuild();
}

void FriendProfileScreenModel::setUserName(const QString &name)
{
    if (name == m_userName)
        return;
    m_userName = name;
    emit userNameChanged();
    rebuild();
}

// Follows the default locale's decimal sign: 12.34 gives "12.3%" in English and "12,3%" in German,
// and 100 gives "100.0%" in English.
QString FriendProfileScreenModel::completionOf(double percentage)
{
    return QLocale().toString(percentage, 'f', 1) + QLatin1Char('%');
}

QCoro::Task<void> FriendProfileScreenModel::fetch(std::shared_ptr<AchievementsService> service,
                                                  std::shared_ptr<MediaServerClient> client, FlowTicket ticket)
{
    // Copied, so that both the profile request and the block check below concern the same user,
    // even if setUserId runs during the waits.
    const QString userId = m_userId;
    // Both requests at once.
    QCoro::Task<std::optional<PublicProfile>> profileRead = service->fetchPublicProfile(client, userId);
    // A QCoro task starts when it is called, so this request is under way before the first
    // co_await below.
    QCoro::Task<QStringList> blockedRead = service->fetchBlocked(client);
    std::optional<PublicProfile> profile = co_await std::move(profileRead);
    const QStringList blockedIds = co_await std::move(blockedRead);
    if (!ticket)
        co_return;
    // Stored after both answers are in and the ticket has been checked, so the page doesn't show a
    // new profile beside an old block state.
    m_profile = std::move(profile);
    m_blocked = std::any_of(blockedIds.begin(), blockedIds.end(),
                            [&userId](const QString &id) { return sameUserId(id, userId); });
    // The relationship follows the friends list.
    disconnect(m_followed);
    if (const std::shared_ptr<AchievementsPoller> known = poller())
        m_followed = connect(known.get(), &AchievementsPoller::changed, this, &FriendProfileScreenModel::rebuild);
    rebuild();
}

void FriendProfileScreenModel::rebuild()
{
    const AppLocalizations l10n = currentAppLocalizations();
    const std::shared_ptr<AchievementsPoller> known = poller();
    // Points into the poller's own list, and `person` into that list in turn. Both hold because
    // `known` keeps the poller alive and this method never waits; neither may be kept in a member.
    const std::optional<FriendsList> *list = known ? &known->friends() : nullptr;
    const Friend *person = nullptr;
    if (list && list->has_value()) {
        for (const Friend &f : (*list)->friends) {
            if (sameUserId(f.userId, m_userId)) {
                person = &f;
                break;
            }
        }
    }
    m_isFriend = person != nullptr;
    m_online = person && person->online;
    m_statusText = person ? achievement_rules::friendStatus(*person, known->clock()->now(), l10n) : QString();
    // Without a friends list both flags are false, so canAdd then depends on the block state
    // alone.
    m_simpleMode = list && list->has_value() && (*list)->simpleMode;
    m_pending = list && list->has_value() && (*list)->isPending(m_userId);
    // An offline friend's nowPlaying is ignored, which leaves the id and the open text empty
    // together.
    const std::optional<FriendMedia> playing = person && person->online ? person->nowPlaying : std::nullopt;
    m_nowPlayingId = playing ? playing->id : QString();
    m_openItemText = playing ? l10n.friendsOpenItem(achievement_rules::mediaTitle(*playing)) : QString();
    m_hiddenText = l10n.friendsProfileHidden(m_userName);
    // The three lists are filled by appending, so they must be emptied first or a second rebuild
    // would double the badges. They run in parallel: one index means the same badge in all three.
    m_badgeIcons.clear();
    m_badgeRarities.clear();
    m_badgeTitles.clear();
    if (m_profile) {
        m_customTitle = m_profile->customTitle.value_or(QString());
        m_badgeCountText = l10n.achievementsBadgeCount(int(m_profile->unlocked), int(m_profile->total));
        m_completionText = completionOf(m_profile->percentage);
        m_scoreText = l10n.achievementsScore(int(m_profile->score));
        m_bestStreakText = l10n.achievementsBestStreak(int(m_profile->bestWatchStreak));
        for (const AchievementBadge &badge : m_profile->equipped) {
            m_badgeIcons.append(badge.icon);
            m_badgeRarities.append(badge.rarity);
            m_badgeTitles.append(achievement_rules::badgeTitle(badge, l10n));
        }
    } else {
        // Clears what an earlier profile left, since a later fetch may bring none.
        m_customTitle.clear();
        m_badgeCountText.clear();
        m_completionText.clear();
        m_scoreText.clear();
        m_bestStreakText.clear();
    }
    m_notifier.publish();
}

void FriendProfileScreenModel::message() { runDetached(openChat(), lcFriendProfile, "opening a direct chat"); }

void FriendProfileScreenModel::chatClosed() { setBusy(false); }

void FriendProfileScreenModel::add() { runDetached(sendRequest(), lcFriendProfile, "sending a friend request"); }

void FriendProfileScreenModel::remove() { runDetached(removeFriend(), lcFriendProfile, "removing a friend"); }

// The target is fixed at the call: the coroutine gets the wanted state, not an order to flip
// whatever holds later.
void FriendProfileScreenModel::toggleBlocked()
{
    runDetached(writeBlocked(!m_blocked), lcFriendProfile, "changing a block");
}

// The busy test and the claim have no wait between them, so two actions can't both pass. On
// nullopt the flag is left as it was, and callers must return without clearing it, since it may
// belong to another action. The shared pointers keep service and client alive through the caller's
// waits.
std::optional<FriendProfileScreenModel::Action> FriendProfileScreenModel::beginAction()
{
    Action action{service(), client()};
    if (!action.service || !action.client || m_busy)
        return std::nullopt;
    setBusy(true);
    return action;
}

void FriendProfileScreenModel::setBusy(bool busy)
{
    m_busy = busy;
    m_notifier.publish();
}

QCoro::Task<void> FriendProfileScreenModel::openChat()
{
    const std::optional<Action> action = beginAction();
    if (!action)
        co_return;
    const FlowTicket shown = m_lifetime.join(this);
    // References into `action`, which lives in the coroutine frame and so lasts across the waits.
    const auto &[s, c] = *action;
    const std::optional<QString> conversation = co_await s->openDirectChat(c, m_userId);
    if (!shown)
        co_return;
    // No answer and an empty id count alike as failure. The flag must be cleared here, because no
    // chat page will open to call chatClosed.
    if (!conversation || conversation->isEmpty()) {
        setBusy(false);
        emit noticeRequested(currentAppLocalizations().friendsActionFailed());
        co_return;
    }
    // Busy until the chat page closes.
    emit chatRequested(*conversation, m_userName, m_userId);
}

QCoro::Task<void> FriendProfileScreenModel::sendRequest()
{
    const std::optional<Action> action = beginAction();
    if (!action)
        co_return;
    const FlowTicket shown = m_lifetime.join(this);
    const auto &[s, c] = *action;
    const SocialWrite<> result = co_await s->social().sendFriendRequest(c, m_userId);
    if (!shown)
        co_return;
    if (reportWrite(result)) {
        emit noticeRequested(currentAppLocalizations().friendsRequestSent(m_userName));
        // Done while still busy, so that the friends list has had its chance to show the pending
        // request before the actions are free again.
        co_await refreshSocial(c);
        if (!shown)
            co_return;
    }
    setBusy(false);
}

QCoro::Task<void> FriendProfileScreenModel::removeFriend()
{
    const std::optional<Action> action = beginAction();
    if (!action)
        co_return;
    const FlowTicket shown = m_lifetime.join(this);
    const auto &[s, c] = *action;
    const SocialWrite<> result = co_await s->social().removeFriend(c, m_userId);
    if (!shown)
        co_return;
    if (reportWrite(result)) {
        co_await refreshSocial(c);
        if (!shown)
            co_return;
        // Cleared before the signal, because its receiver may close the page; nothing of this
        // object is used afterwards.
        setBusy(false);
        emit closeRequested();
        co_return;
    }
    setBusy(false);
}

QCoro::Task<void> FriendProfileScreenModel::writeBlocked(bool target)
{
    const std::optional<Action> action = beginAction();
    if (!action)
        co_return;
    const FlowTicket shown = m_lifetime.join(this);
    const auto &[s, c] = *action;
    const SocialWrite<> result = co_await s->social().setBlocked(c, m_userId, target);
    if (!shown)
        co_return;
    // A failed write keeps the old state. No rebuild is needed, as canMessage and canAdd read
    // m_blocked directly and setBusy publishes.
    if (reportWrite(result))
        m_blocked = target;
    setBusy(false);
}

} // namespace tarvo
