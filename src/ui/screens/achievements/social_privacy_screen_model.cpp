/*
 * Shows and changes the social privacy flags, the list of blocked users and the preference that
 * mutes chat banners during playback. fetch() fills m_privacy and the blocked rows together, and
 * clearResults() empties both. A flag changes on the page first and is put back when saving fails,
 * whereas an unblocked user leaves the list only after the write succeeded. The changes run as
 * detached coroutines, whose m_lifetime tickets guard what they do to the page after their wait.
 */
#include "ui/screens/achievements/social_privacy_screen_model.h"

#include "data/services/achievements_service.h"
#include "data/services/social_actions.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSocialPrivacy, "tarvotv.achievements.privacy")

namespace tarvo {

SocialPrivacyScreenModel::SocialPrivacyScreenModel(QObject *parent)
    : AchievementsPageModel(parent)
    , m_blocked(makeSocialPersonRows(this))
    , m_notifier(this)
{
    m_notifier.start();
}

SocialPrivacyScreenModel::~SocialPrivacyScreenModel() { m_lifetime.close(); }

std::shared_ptr<UserPreferences> SocialPrivacyScreenModel::preferences() const
{
    return services() ? services()->preferences : nullptr;
}

bool SocialPrivacyScreenModel::muteDuringPlayback() const
{
    const std::shared_ptr<UserPreferences> prefs = preferences();
    // On by default.
    return !prefs || prefs->get(UserPreferences::muteChatBannersDuringPlayback);
}

std::vector<SocialUser> SocialPrivacyScreenModel::blockedUsers(const QStringList &ids,
                                                               const std::vector<SocialUser> &directory)
{
    std::vector<SocialUser> users;
    for (const QString &id : ids) {
        const auto known = std::find_if(directory.begin(), directory.end(),
                                        [&id](const SocialUser &user) { return sameUserId(user.userId, id); });
        // An id the directory does not know still gets an entry, with the id in place of the name:
        // ids A and X with only A in the directory give A's entry, then X named X. The order of
        // ids is kept.
        users.push_back(known != directory.end() ? *known : SocialUser{id, id});
    }
    return users;
}

QCoro::Task<void> SocialPrivacyScreenModel::fetch(std::shared_ptr<AchievementsService> service,
                                                  std::shared_ptr<MediaServerClient> client, FlowTicket ticket)
{
    // Both at once.
    QCoro::Task<std::optional<SocialPrivacy>> privacyRead = service->fetchSocialPrivacy(client);
    QCoro::Task<QStringList> blockedRead = service->fetchBlocked(client);
    std::optional<SocialPrivacy> privacy = co_await std::move(privacyRead);
    const QStringList ids = co_await std::move(blockedRead);
    std::vector<SocialUser> blocked;
    // The directory only serves to put names to blocked ids, so an empty list saves that request.
    if (!ids.isEmpty()) {
        const std::vector<SocialUser> directory = co_await service->fetchServerUsers(client);
        blocked = blockedUsers(ids, directory);
    }
    if (!ticket)
        co_return;
    m_privacy = std::move(privacy);
    m_blocked->setRows(socialPersonRows(blocked));
    m_notifier.publish();
}

void SocialPrivacyScreenModel::clearResults()
{
    m_privacy.reset();
    m_blocked->setRows({});
    m_notifier.publish();
}

void SocialPrivacyScreenModel::setFlag(Flag flag, bool value)
{
    // Without loaded settings there is nothing to apply a change to, for example after
    // clearResults() or when the read gave nothing; the call is then ignored.
    if (!m_privacy)
        return;
    SocialPrivacy::Changes changes;
    switch (flag) {
    case AppearOffline: changes.appearOffline = value; break;
    case HideNowPlaying: changes.hideNowPlaying = value; break;
    case HideLastWatched: changes.hideLastWatched = value; break;
    case MessageNotifications: changes.messageNotifications = value; break;
    }
    runDetached(save(m_privacy->copyWith(changes)), lcSocialPrivacy, "saving the privacy settings");
}

QCoro::Task<void> SocialPrivacyScreenModel::save(SocialPrivacy changed)
{
    const std::shared_ptr<AchievementsPoller> poller = this->poller();
    const std::shared_ptr<MediaServerClient> active = client();
    if (!poller || !active || !m_privacy)
        co_return;
    const FlowTicket shown = m_lifetime.join(this);
    // Kept for the rollback: if appearOffline goes from false to true and the save fails, false is
    // shown again and a notice is asked for. On success nothing is left to do, as the new value is
    // already in place.
    const SocialPrivacy before = *m_privacy;
    m_privacy = changed;
    m_notifier.publish();
    const bool saved = co_await poller->saveSocialPrivacy(active, changed);
    if (saved || !shown)
        co_return;
    m_privacy = before;
    m_notifier.publish();
    emit noticeRequested(currentAppLocalizations().friendsSaveFailed());
}

void SocialPrivacyScreenModel::setMuteDuringPlayback(bool mute)
{
    runDetached(writeMute(mute), lcSocialPrivacy, "writing the banner mute");
}

QCoro::Task<void> SocialPrivacyScreenModel::writeMute(bool mute)
{
    const std::shared_ptr<UserPreferences> prefs = preferences();
    if (!prefs)
        co_return;
    const FlowTicket shown = m_lifetime.join(this);
    // The getter reads the preference itself, so the signal has to wait for set(); emitted
    // earlier, a binding could read the old value again.
    co_await prefs->set(UserPreferences::muteChatBannersDuringPlayback, mute);
    if (shown)
        emit muteDuringPlaybackChanged();
}

void SocialPrivacyScreenModel::unblock(const QString &userId)
{
    runDetached(writeUnblock(userId), lcSocialPrivacy, "unblocking a user");
}

QCoro::Task<void> SocialPrivacyScreenModel::writeUnblock(QString userId)
{
    const std::shared_ptr<AchievementsService> achievements = service();
    const std::shared_ptr<MediaServerClient> active = client();
    if (!achievements || !active)
        co_return;
    const FlowTicket shown = m_lifetime.join(this);
    const SocialWrite<> result = co_await achievements->social().setBlocked(active, userId, false);
    // The ticket is tested first, so reportWrite() is not called for a page that is gone.
    if (!shown || !reportWrite(result))
        co_return;
    // Read after the wait, so a list replaced meanwhile by fetch() is the one the user is removed
    // from.
    QList<SocialPersonRow> rows = m_blocked->rows();
    rows.removeIf([&userId](const SocialPersonRow &row) { return row.userId == userId; });
    m_blocked->setRows(rows);
}

} // namespace tarvo
