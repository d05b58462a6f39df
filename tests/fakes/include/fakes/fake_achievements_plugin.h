#pragma once

#include "fakes/fake_media_server.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

namespace tarvo::test {

// The achievements plugin ("Plugins/Plaudex") on a FakeMediaServer: public
// configuration and the administrator's features, the signed-in user's
// badges, rank, quests, shop, cosmetics, power-ups, statistics, preferences,
// unlocks since a cursor, friends, blocking, conversations with their
// messages and photo attachments. Every user route answers only the user the
// token belongs to (403 otherwise); writes change what later reads answer.
class FakeAchievementsPlugin {
public:
    explicit FakeAchievementsPlugin(FakeMediaServer &server);

    // "public-config"; {} leaves every feature on.
    nlohmann::json publicConfig = nlohmann::json::object();
    // "admin/ui-features"; none answers 404.
    std::optional<nlohmann::json> uiFeatures = nlohmann::json{{"EnableUnlockToasts", true}};
    // The user's preferences document (privacy and unlock-notice keys among others).
    nlohmann::json preferences;
    nlohmann::json badges = nlohmann::json::array();
    nlohmann::json summary;   // null: answers 404
    nlohmann::json rank;      // null: answers 404
    nlohmann::json quests;
    nlohmann::json leaderboard = nlohmann::json::array();
    nlohmann::json catalogue; // "shop/catalog"
    nlohmann::json cosmetics; // the user's cosmetics
    nlohmann::json powerUps;
    nlohmann::json friends;   // the friends answer ("Friends", "Incoming", "Outgoing")
    nlohmann::json directory = nlohmann::json::array();
    QStringList blocked;
    // Public profiles ("profiles/{id}/summary") by user id; an id mapped to
    // null keeps its profile private (404); others get a small default.
    nlohmann::json profiles = nlohmann::json::object();
    // The cursor's unlock log: badge objects with their "UnlockedAt".
    nlohmann::json unlockLog = nlohmann::json::array();

    // Unlocks a badge now: it is listed unlocked and answers the next
    // "unlocks-since" after the cursor of the query before.
    void unlock(const QString &badgeId, const QString &unlockedAt = {});

    struct Conversation {
        nlohmann::json conversation; // "id", "title", "participantIds", "adminIds", "createdByUserId"
        bool group = false;
        QString otherUserId, otherUserName;
        nlohmann::json participants = nlohmann::json::array(); // {"UserId", "UserName"}
        nlohmann::json messages = nlohmann::json::array();     // oldest first
        int unread = 0;
        QSet<QString> leftBy; // users who left the group: it is no thread of theirs
    };
    QMap<QString, Conversation> conversations;
    QMap<QString, QByteArray> attachments;
    // A message from another user arrives: the thread counts it unread.
    void receive(const QString &conversationId, const QString &fromUserId, const QString &fromUserName,
                 const QString &text, const QString &sentAt = {});
    // The last upload's part: file name, content type and size.
    QString lastUploadName, lastUploadType;
    qint64 lastUploadSize = -1;

    // A plugin with content for the demo server and the application's tests:
    // a rank, badges of each rarity (some unlocked), quests, a shop, a
    // leaderboard, two friends and an incoming request, two chats with
    // unread messages (one with a photo) and a group chat.
    void seedDemo();
    // The group chat of the demo (called by seedDemo): "Movie night 🍿",
    // made by the server's user "guest", run with "demo" as an admin, with
    // Ana as a member.
    void seedDemoGroup();
    // Where a user's current name comes from (the administration's users on
    // the demo server; the server's own users when not set): the friends
    // lists show a renamed user's new name, as the plugin reads it from the
    // server. Users the server does not know keep the names they were given.
    void followUserNames(std::function<QString(const QString &userId)> nameOf) { m_userNames = std::move(nameOf); }

    // The badge chase's answer for every badge; null: one suggested film.
    nlohmann::json chase;

    const QList<std::pair<QByteArray, QString>> &routes() const { return m_routes; }

    // The statistics, activity, leaderboard and recap pages' answers.
    nlohmann::json records = nlohmann::json::object();    // the counters
    nlohmann::json watchClock = nlohmann::json::object(); // hour text to count
    nlohmann::json serverStats = nlohmann::json::object();
    nlohmann::json activity = nlohmann::json::array();    // "activity-feed" entries
    // A metric's own leaderboard (else the plain one); a period's recap (null: 404).
    QMap<QString, nlohmann::json> leaderboards;
    QMap<QString, nlohmann::json> recaps;
    // Demo content for those pages and for spending: held and running
    // power-ups, an offer above the score bank, a free avatar and a title
    // for sale, counters of each group, a watch clock, server totals, a
    // recent feed, a movies leaderboard, a week's and a month's recap and no
    // year's. A purchased power-up joins the inventory.
    void seedSpendingAndStats();

private:
    void install();
    void addToInventory(const nlohmann::json &offer);
    void route(const QByteArray &method, const QString &pathTemplate,
               std::function<FakeResponse(const FakeRequest &, const QString &user)> handler);
    nlohmann::json threads(const QString &me) const;
    QString now() const;
    // A friend's or the directory's name of the user, else the id.
    QString nameOf(const QString &userId) const;

    // The friends lists with each user's current name.
    nlohmann::json friendsWithCurrentNames() const;

    FakeMediaServer &m_server;
    std::function<QString(const QString &userId)> m_userNames;
    // The server's id of a user the plugin's data names by another.
    QMap<QString, QString> m_serverUserIds;
    QList<std::pair<QByteArray, QString>> m_routes;
    int m_nextId = 1;
};

} // namespace tarvo::test
