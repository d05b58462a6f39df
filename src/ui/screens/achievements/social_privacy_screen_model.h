#pragma once

// What friends see of the user (appear offline, hide what is playing, hide
// the last watched), message banners with their local mute during playback,
// and the users the user blocked, each of whom may be unblocked.

#include "data/models/social_models.h"
#include "ui/screens/achievements/achievements_page_model.h"
#include "ui/screens/achievements/friends_rows.h"
#include "util/models/property_notifier.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace tarvo {

class UserPreferences;

class SocialPrivacyScreenModel : public AchievementsPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasPrivacy READ hasPrivacy NOTIFY hasPrivacyChanged)
    Q_PROPERTY(bool appearOffline READ appearOffline NOTIFY appearOfflineChanged)
    Q_PROPERTY(bool hideNowPlaying READ hideNowPlaying NOTIFY hideNowPlayingChanged)
    Q_PROPERTY(bool hideLastWatched READ hideLastWatched NOTIFY hideLastWatchedChanged)
    Q_PROPERTY(bool messageNotifications READ messageNotifications NOTIFY messageNotificationsChanged)
    Q_PROPERTY(bool muteDuringPlayback READ muteDuringPlayback NOTIFY muteDuringPlaybackChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *blocked READ blockedRows CONSTANT)
public:
    enum Flag { AppearOffline, HideNowPlaying, HideLastWatched, MessageNotifications };
    Q_ENUM(Flag)

    explicit SocialPrivacyScreenModel(QObject *parent = nullptr);
    ~SocialPrivacyScreenModel() override;

    bool hasPrivacy() const { return m_privacy.has_value(); }
    bool appearOffline() const { return m_privacy && m_privacy->appearOffline; }
    bool hideNowPlaying() const { return m_privacy && m_privacy->hideNowPlaying; }
    bool hideLastWatched() const { return m_privacy && m_privacy->hideLastWatched; }
    bool messageNotifications() const { return m_privacy && m_privacy->messageNotifications; }
    bool muteDuringPlayback() const;
    RecordListModel<SocialPersonRow> *blockedRows() const { return m_blocked; }

    // Saves the privacy with one flag changed; the switch moves at once and
    // moves back when the plugin refuses ("Could not save your settings.").
    Q_INVOKABLE void setFlag(tarvo::SocialPrivacyScreenModel::Flag flag, bool value);
    // The local preference: nothing is sent to the plugin.
    Q_INVOKABLE void setMuteDuringPlayback(bool mute);
    // After the confirmation: unblocks the user, who leaves the list.
    Q_INVOKABLE void unblock(const QString &userId);

    QCoro::Task<void> save(SocialPrivacy changed);
    QCoro::Task<void> writeUnblock(QString userId);
    QCoro::Task<void> writeMute(bool mute);

    // The blocked ids as users of the directory, in the ids' order; an id
    // the directory lacks is a user named by the id.
    static std::vector<SocialUser> blockedUsers(const QStringList &ids, const std::vector<SocialUser> &directory);

signals:
    void hasPrivacyChanged();
    void appearOfflineChanged();
    void hideNowPlayingChanged();
    void hideLastWatchedChanged();
    void messageNotificationsChanged();
    void muteDuringPlaybackChanged();

protected:
    QCoro::Task<void> fetch(std::shared_ptr<AchievementsService> service, std::shared_ptr<MediaServerClient> client,
                            FlowTicket ticket) override;
    void clearResults() override;

private:
    std::shared_ptr<UserPreferences> preferences() const;

    std::optional<SocialPrivacy> m_privacy;
    RecordListModel<SocialPersonRow> *m_blocked;
    FlowGeneration m_lifetime;
    PropertyNotifier m_notifier;
};

} // namespace tarvo
