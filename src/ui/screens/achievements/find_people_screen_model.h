#pragma once

// Finding people to befriend: the server's users who are not the signed-in
// user, not friends yet and have no request either way, whose name holds the
// search text (case ignored, surrounding spaces dropped), at most 25; a
// chosen one is sent a friend request.

#include "data/models/social_models.h"
#include "ui/screens/achievements/achievements_page_model.h"
#include "ui/screens/achievements/friends_rows.h"
#include "util/models/property_notifier.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace tarvo {

class FindPeopleScreenModel : public AchievementsPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *matches READ matches CONSTANT)
    Q_PROPERTY(bool noMatches READ noMatches NOTIFY noMatchesChanged)
public:
    static constexpr int kMaxMatches = 25;

    explicit FindPeopleScreenModel(QObject *parent = nullptr);
    ~FindPeopleScreenModel() override;

    bool busy() const { return m_busy; }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    RecordListModel<SocialPersonRow> *matches() const { return m_matches; }
    bool noMatches() const { return m_matches->count() == 0; }

    // Sends the user a friend request; ignored while busy.
    Q_INVOKABLE void add(const QString &userId, const QString &userName);

    QCoro::Task<void> sendRequest(QString userId, QString userName);

    // The users to offer: not `me`, neither friend nor pending in `friends`
    // (when known), name containing `search`; at most kMaxMatches.
    static std::vector<SocialUser> matchesOf(const std::vector<SocialUser> &users, const QString &me,
                                             const std::optional<FriendsList> &friends, const QString &search);

signals:
    void busyChanged();
    void searchTextChanged();
    void noMatchesChanged();

protected:
    QCoro::Task<void> fetch(std::shared_ptr<AchievementsService> service, std::shared_ptr<MediaServerClient> client,
                            FlowTicket ticket) override;

private:
    void rebuild();

    QMetaObject::Connection m_followed;
    bool m_busy = false;
    QString m_searchText;
    std::vector<SocialUser> m_users;
    RecordListModel<SocialPersonRow> *m_matches;
    FlowGeneration m_lifetime;
    PropertyNotifier m_notifier;
};

} // namespace tarvo
