#include "ui/screens/achievements/social_privacy_screen_model.h"

#include "data/services/achievements_service.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"
#include "ui/screens/achievements/achievements_hub_screen_model.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSocialPrivacy, "tarvotv.achievements.privacy")

namespace tarvo {

SocialPrivacyScreenModel::SocialPrivacyScreenModel(QObject *parent)
    : QObject(parent)
    , m_blocked(makeSocialPersonRows(this))
    , m_notifier(this)
{
    m_notifier.start();
}

SocialPrivacyScreenModel::~SocialPrivacyScreenModel()
{
    m_loads.close();
    m_lifetime.close();
}

void SocialPrivacyScreenModel::setServices(AchievementsScreenServices *services)
{
    if (services == m_services)
        return;
    m_services = services;
    emit servicesChanged();
    runDetached(load(), lcSocialPrivacy, "loading the privacy settings");
}

bool SocialPrivacyScreenModel::muteDuringPlayback() const
{
    const std::shared_ptr<UserPreferences> preferences = m_services ? m_services->preferences : nullptr;
    // On by default.
    return !preferences || preferences->get(UserPreferences::muteChatBannersDuringPlayback);
}

void SocialPrivacyScreenModel::reload()
{
    m_loading = true;
    m_notifier.publish();
    runDetached(load(), lcSocialPrivacy, "loading the privacy settings");
}

std::vector<SocialUser> SocialPrivacyScreenModel::blockedUsers(const QStringList &ids,
                                                               const std::vector<SocialUser> &directory)
{
    std::vector<SocialUser> users;
    for (const QString &id : ids) {
        const auto known = std::find_if(directory.begin(), directory.end(),
                                        [&id](const SocialUser &user) { return sameUserId(user.userId, id); });
        users.push_back(known != directory.end() ? *known : SocialUser{id, id});
    }
    return users;
}

QCoro::Task<void> SocialPrivacyScreenModel::load()
{
    const FlowTicket ticket = m_loads.start(this);
    const std::shared_ptr<AchievementsService> service = m_services ? m_services->achievements : nullptr;
    const std::shared_ptr<MediaServerClient> client =
        m_services && m_services->activeClient ? m_services->activeClient() : nullptr;
    std::optional<SocialPrivacy> privacy;
    std::vector<SocialUser> blocked;
    if (service && client) {
        // Both at once.
        QCoro::Task<std::optional<SocialPrivacy>> privacyRead = service->fetchSocialPrivacy(client);
        QCoro::Task<QStringList> blockedRead = service->fetchBlocked(client);
        privacy = co_await std::move(privacyRead);
        const QStringList ids = co_await std::move(blockedRead);
        if (!ids.isEmpty()) {
            const std::vector<SocialUser> directory = co_await service->fetchServerUsers(client);
            blocked = blockedUsers(ids, directory);
        }
    }
    if (!ticket)
        co_return;
    m_privacy = privacy;
    m_blocked->setRows(socialPersonRows(blocked));
    m_loading = false;
    m_notifier.publish();
}

void SocialPrivacyScreenModel::setFlag(Flag flag, bool value)
{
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
    const std::shared_ptr<AchievementsService> service = m_services ? m_services->achievements : nullptr;
    const std::shared_ptr<MediaServerClient> client =
        m_services && m_services->activeClient ? m_services->activeClient() : nullptr;
    if (!service || !client || !m_privacy)
        co_return;
    const FlowTicket shown = m_lifetime.join(this);
    const SocialPrivacy before = *m_privacy;
    m_privacy = changed;
    m_notifier.publish();
    const bool saved = co_await service->saveSocialPrivacy(client, changed);
    if (saved || !shown)
        co_return;
    m_privacy = before;
    m_notifier.publish();
    emit said(currentAppLocalizations().friendsSaveFailed());
}

void SocialPrivacyScreenModel::setMuteDuringPlayback(bool mute)
{
    runDetached(writeMute(mute), lcSocialPrivacy, "writing the banner mute");
}

QCoro::Task<void> SocialPrivacyScreenModel::writeMute(bool mute)
{
    const std::shared_ptr<UserPreferences> preferences = m_services ? m_services->preferences : nullptr;
    if (!preferences)
        co_return;
    const FlowTicket shown = m_lifetime.join(this);
    co_await preferences->set(UserPreferences::muteChatBannersDuringPlayback, mute);
    if (shown)
        emit muteDuringPlaybackChanged();
}

void SocialPrivacyScreenModel::unblock(const QString &userId)
{
    runDetached(writeUnblock(userId), lcSocialPrivacy, "unblocking a user");
}

QCoro::Task<void> SocialPrivacyScreenModel::writeUnblock(QString userId)
{
    const std::shared_ptr<AchievementsService> service = m_services ? m_services->achievements : nullptr;
    const std::shared_ptr<MediaServerClient> client =
        m_services && m_services->activeClient ? m_services->activeClient() : nullptr;
    if (!service || !client)
        co_return;
    const FlowTicket shown = m_lifetime.join(this);
    const SocialWrite<> result = co_await service->setBlocked(client, userId, false);
    if (!shown)
        co_return;
    emit writeReported(result.ok, result.message.value_or(QString()));
    if (!result.ok)
        co_return;
    QList<SocialPersonRow> rows = m_blocked->rows();
    rows.removeIf([&userId](const SocialPersonRow &row) { return row.userId == userId; });
    m_blocked->setRows(rows);
}

} // namespace tarvo
