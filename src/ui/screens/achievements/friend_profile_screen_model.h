#pragma once

// One user's page: the public achievement profile (badge count, completion,
// score, best streak, equipped badges) or the note that it is private, the
// presence of a friend, and the actions that fit the relationship: message,
// open what a friend online is watching, remove, add, block or unblock.

#include "data/models/achievement_models.h"
#include "ui/screens/achievements/achievements_page_model.h"
#include "util/models/property_notifier.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvo {

class FriendProfileScreenModel : public AchievementsPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString userId READ userId WRITE setUserId NOTIFY userIdChanged)
    Q_PROPERTY(QString userName READ userName WRITE setUserName NOTIFY userNameChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool hasProfile READ hasProfile NOTIFY hasProfileChanged)
    Q_PROPERTY(QString hiddenText READ hiddenText NOTIFY hiddenTextChanged)
    Q_PROPERTY(QString customTitle READ customTitle NOTIFY customTitleChanged)
    Q_PROPERTY(QString badgeCountText READ badgeCountText NOTIFY badgeCountTextChanged)
    Q_PROPERTY(QString completionText READ completionText NOTIFY completionTextChanged)
    Q_PROPERTY(QString scoreText READ scoreText NOTIFY scoreTextChanged)
    Q_PROPERTY(QString bestStreakText READ bestStreakText NOTIFY bestStreakTextChanged)
    Q_PROPERTY(QStringList badgeIcons READ badgeIcons NOTIFY badgeIconsChanged)
    Q_PROPERTY(QStringList badgeRarities READ badgeRarities NOTIFY badgeRaritiesChanged)
    Q_PROPERTY(QStringList badgeTitles READ badgeTitles NOTIFY badgeTitlesChanged)
    Q_PROPERTY(bool isFriend READ isFriend NOTIFY isFriendChanged)
    Q_PROPERTY(bool online READ online NOTIFY onlineChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
    Q_PROPERTY(bool blocked READ blocked NOTIFY blockedChanged)
    Q_PROPERTY(bool canMessage READ canMessage NOTIFY canMessageChanged)
    Q_PROPERTY(QString nowPlayingId READ nowPlayingId NOTIFY nowPlayingIdChanged)
    Q_PROPERTY(QString openItemText READ openItemText NOTIFY openItemTextChanged)
    Q_PROPERTY(bool canRemove READ canRemove NOTIFY canRemoveChanged)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY canAddChanged)
public:
    explicit FriendProfileScreenModel(QObject *parent = nullptr);
    ~FriendProfileScreenModel() override;

    QString userId() const { return m_userId; }
    void setUserId(const QString &id);
    QString userName() const { return m_userName; }
    void setUserName(const QString &name);
    bool busy() const { return m_busy; }
    bool hasProfile() const { return m_profile.has_value(); }
    QString hiddenText() const { return m_hiddenText; }
    QString customTitle() const { return m_customTitle; }
    QString badgeCountText() const { return m_badgeCountText; }
    QString completionText() const { return m_completionText; }
    QString scoreText() const { return m_scoreText; }
    QString bestStreakText() const { return m_bestStreakText; }
    QStringList badgeIcons() const { return m_badgeIcons; }
    QStringList badgeRarities() const { return m_badgeRarities; }
    QStringList badgeTitles() const { return m_badgeTitles; }
    bool isFriend() const { return m_isFriend; }
    bool online() const { return m_online; }
    QString statusText() const { return m_statusText; }
    bool blocked() const { return m_blocked; }
    bool canMessage() const { return m_isFriend && !m_blocked; }
    QString nowPlayingId() const { return m_nowPlayingId; }
    QString openItemText() const { return m_openItemText; }
    bool canRemove() const { return !m_simpleMode && m_isFriend; }
    bool canAdd() const { return !m_simpleMode && !m_isFriend && !m_pending && !m_blocked; }

    // "66.7%": one decimal.
    static QString completionOf(double percentage);

    // Opens the direct chat: chatRequested, or a notice when the plugin gave
    // no conversation. Busy until chatClosed().
    Q_INVOKABLE void message();
    Q_INVOKABLE void chatClosed();
    Q_INVOKABLE void add();
    // After the confirmation: removes the friend and asks to close the page.
    Q_INVOKABLE void remove();
    // After the confirmation: blocks, or unblocks when blocked.
    Q_INVOKABLE void toggleBlocked();

signals:
    void userIdChanged();
    void userNameChanged();
    void busyChanged();
    void hasProfileChanged();
    void hiddenTextChanged();
    void customTitleChanged();
    void badgeCountTextChanged();
    void completionTextChanged();
    void scoreTextChanged();
    void bestStreakTextChanged();
    void badgeIconsChanged();
    void badgeRaritiesChanged();
    void badgeTitlesChanged();
    void isFriendChanged();
    void onlineChanged();
    void statusTextChanged();
    void blockedChanged();
    void canMessageChanged();
    void nowPlayingIdChanged();
    void openItemTextChanged();
    void canRemoveChanged();
    void canAddChanged();
    // The direct chat to push (not a group; the user is the other participant).
    void chatRequested(const QString &conversationId, const QString &title, const QString &otherUserId);
    void closeRequested();

protected:
    QCoro::Task<void> fetch(std::shared_ptr<AchievementsService> service, std::shared_ptr<MediaServerClient> client,
                            FlowTicket ticket) override;

private:
    // What one action on this person is sent with.
    struct Action {
        std::shared_ptr<AchievementsService> service;
        std::shared_ptr<MediaServerClient> client;
    };
    void rebuild();
    // The page turns busy for a new action; none while one runs or without
    // the service or a server.
    std::optional<Action> beginAction();
    void setBusy(bool busy);
    QCoro::Task<void> openChat();
    QCoro::Task<void> sendRequest();
    QCoro::Task<void> removeFriend();
    QCoro::Task<void> writeBlocked(bool target);
    QMetaObject::Connection m_followed;
    QString m_userId;
    QString m_userName;
    bool m_busy = false;
    std::optional<PublicProfile> m_profile;
    QString m_hiddenText;
    QString m_customTitle;
    QString m_badgeCountText;
    QString m_completionText;
    QString m_scoreText;
    QString m_bestStreakText;
    QStringList m_badgeIcons;
    QStringList m_badgeRarities;
    QStringList m_badgeTitles;
    bool m_isFriend = false;
    bool m_online = false;
    QString m_statusText;
    bool m_blocked = false;
    bool m_simpleMode = false;
    bool m_pending = false;
    QString m_nowPlayingId;
    QString m_openItemText;
    FlowGeneration m_lifetime;
    PropertyNotifier m_notifier;
};

} // namespace tarvo
