/*
 * Emulates an achievements and messaging backend on top of a fake media server, answering from
 * JSON documents held in memory. The constructor fills minimal documents and calls install(),
 * where route() wraps the handlers with a token and account check. Handlers read and change the
 * members at request time, so state set directly, by the seed functions or by an earlier request
 * shows in the next answer. unlock() and receive() play events that come from elsewhere, such as
 * another user's message. Seed demo data with seedDemo() first and seedSpendingAndStats() second,
 * because the first replaces documents that the second extends.
 */
#include "fakes/fake_achievements_plugin.h"
#include "fake_json_text.h"

#include <QBuffer>
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QPainter>

namespace tarvo::test {

namespace {

using nlohmann::json;

// Parses without exceptions: malformed text gives a discarded value, for which is_object() is
// false, so a handler can refuse it with a status of its own.
json bodyOf(const FakeRequest &r)
{
    return json::parse(r.body.constData(), r.body.constData() + r.body.size(), nullptr, false);
}

// Takes the document by value and sets Success last, so a caller's own Success key would be
// overwritten.
FakeResponse ok(json extra = json::object())
{
    extra["Success"] = true;
    return FakeResponse::json(extra);
}

// A locked badge carries UnlockedAt as null rather than leaving the key out. Current and target
// stay 0 for badges without counted progress.
json badge(const char *id, const char *title, const char *rarity, const char *icon, bool unlocked, int current = 0,
           int target = 0)
{
    return {{"Id", id}, {"Title", title}, {"Description", std::string("Earned by ") + title},
            {"Icon", icon}, {"Category", "Watching"}, {"Rarity", rarity}, {"Unlocked", unlocked},
            {"UnlockedAt", unlocked ? json("2026-05-01T10:00:00Z") : json()}, {"CurrentValue", current},
            {"TargetValue", target}};
}

// A small drawn picture: a photo message's attachment.
QByteArray drawnPhoto()
{
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    QPainter painter(&image);
    painter.setBrush(QColor(250, 200, 60));
    painter.drawEllipse(QPoint(240, 60), 36, 36);
    painter.setBrush(QColor(30, 120, 60));
    painter.drawRect(0, 140, 320, 60);
    // Painting has to end before the image is saved, so that the drawing is complete and the image
    // is no longer in use by the painter.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file name whose suffix could tell it. The buffer
    // writes straight into bytes, which therefore holds the whole PNG on return.
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Documents are filled before the routes are installed. The handlers capture this, so the object
// must stay alive and in place for as long as the server may call them.
FakeAchievementsPlugin::FakeAchievementsPlugin(FakeMediaServer &server)
    : m_server(server)
{
    preferences = {{"EnableUnlockToasts", true}, {"MinimumToastRarity", "all"}, {"UnlockToastGrouping", "grouped"},
                   {"AppearOffline", false}, {"HideNowPlaying", false}, {"HideLastWatched", false},
                   {"MessageNotifications", true}, {"Theme", "kept"}};
    catalogue = {{"PowerUps", json::array()}, {"Cosmetics", json::array()}};
    // The ScoreBank balance exists twice, here and in powerUps, because two routes report it. Code
    // that changes one copy must change the other, as the purchase route does.
    cosmetics = {{"Owned", json::array()}, {"LifetimeScore", 0}, {"ScoreBank", 0}};
    powerUps = {{"ScoreBank", 0}, {"Inventory", json::array()}};
    friends = {{"Friends", json::array()}, {"Incoming", json::array()}, {"Outgoing", json::array()}};
    quests = {{"Daily", json::array()}, {"Weekly", json::array()}, {"DailyRerollsRemaining", 1},
              {"WeeklyRerollsRemaining", 1}};
    install();
}

// Looks among the friends first, then in the directory, whose entries use Id and Name instead of
// UserId and UserName. An id found in neither is returned as the name, so the result is empty only
// if a stored name or the id itself is.
QString FakeAchievementsPlugin::nameOf(const QString &userId) const
{
    for (const json &f : friends.value("Friends", json::array())) {
        if (q(f, "UserId") == userId)
            return q(f, "UserName");
    }
    for (const json &u : directory) {
        if (q(u, "Id") == userId)
            return q(u, "Name");
    }
    return userId;
}

// UTC in ISO form with milliseconds, so the text ends in Z and values made here sort by time as
// plain strings.
QString FakeAchievementsPlugin::now() const
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// Marks a badge unlocked and appends it to the log that the unlocks-since route reads. An empty
// time means the current one. Unlocking the same badge again adds another log entry.
void FakeAchievementsPlugin::unlock(const QString &badgeId, const QString &unlockedAt)
{
    const QString at = unlockedAt.isEmpty() ? now() : unlockedAt;
    for (json &b : badges) {
        if (q(b, "Id") == badgeId) {
            b["Unlocked"] = true;
            b["UnlockedAt"] = s(at);
            // The log gets a copy taken after both fields are set. Later edits to the badge list
            // do not reach entries already logged.
            unlockLog.push_back(b);
            return;
        }
    }
    // An id outside the badge list is still logged, with the id as its title, but it is not added
    // to badges. The "x" and "Unknown" passed here are replaced below, while the description keeps
    // "Earned by Unknown".
    json b = badge("x", "Unknown", "common", "emoji_events", true);
    b["Id"] = s(badgeId);
    b["Title"] = s(badgeId);
    b["UnlockedAt"] = s(at);
    unlockLog.push_back(b);
}

// Plays an incoming message: it is appended and counted as unread whoever the sender is. An empty
// sentAt means now.
void FakeAchievementsPlugin::receive(const QString &conversationId, const QString &fromUserId,
                                     const QString &fromUserName, const QString &text, const QString &sentAt)
{
    // The subscript creates the conversation when the id is new, so a misspelt id in a test starts
    // another chat instead of failing.
    Conversation &c = conversations[conversationId];
    // One counter numbers messages, conversations, groups and attachments. The prefix keeps the
    // ids of different kinds apart, but the numbers within one kind can have gaps.
    c.messages.push_back({{"id", s(QStringLiteral("m%1").arg(m_nextId++))}, {"fromUserId", s(fromUserId)},
                          {"fromUserName", s(fromUserName)}, {"text", s(text)},
                          {"sentAt", s(sentAt.isEmpty() ? now() : sentAt)}, {"readBy", json::object()}});
    ++c.unread;
}

// Builds the thread list as seen by one user. Entries come in the container's order, not by latest
// message. The unread count belongs to the conversation, not to a user, so it is the same whoever
// asks.
json FakeAchievementsPlugin::threads(const QString &me) const
{
    json list = json::array();
    for (auto it = conversations.constBegin(); it != conversations.constEnd(); ++it) {
        const Conversation &c = it.value();
        // A group the user left is no thread of theirs.
        if (c.group && c.leftBy.contains(me))
            continue;
        // Groups take their display name from the title in the conversation document, direct chats
        // from the other user's stored name.
        json thread = {{"conversationId", s(it.key())}, {"type", c.group ? "group" : "direct"},
                       {"otherUserName", s(c.group ? q(c.conversation, "title") : c.otherUserName)},
                       {"otherUserId", s(c.otherUserId)}, {"participants", c.participants},
                       {"unreadCount", c.unread}};
        // A conversation without messages gets none of the last-message keys, so a client has to
        // cope with their absence. This is the state of a chat just created or just cleared.
        if (!c.messages.empty()) {
            const json &last = c.messages.back();
            thread["lastMessage"] = last.value("text", "");
            thread["lastFromMe"] = q(last, "fromUserId") == me;
            thread["lastAt"] = last.value("sentAt", "");
            // The presence of the key decides, not its value. Messages without a picture must
            // therefore leave attachmentId out.
            thread["hasAttachment"] = last.contains("attachmentId");
        }
        list.push_back(thread);
    }
    return list;
}

// Registers a handler under the plugin's prefix, behind the access check. A request without a
// valid user gets 401, one for somebody else's account gets 403, and in both cases the handler
// does not run. The handler receives the user found from the request.
void FakeAchievementsPlugin::route(const QByteArray &method, const QString &pathTemplate,
                                   std::function<FakeResponse(const FakeRequest &, const QString &user)> handler)
{
    const QString full = QStringLiteral("/Plugins/Plaudex/") + pathTemplate;
    // The full template is noted together with its method, so the list of installed routes can be
    // compared with what the http server was given.
    m_routes.append({method, full});
    m_server.http().route(method, full, [this, handler](const FakeRequest &r) {
        const QString user = m_server.userForRequest(r);
        if (user.isEmpty())
            return FakeResponse::text("Access token is invalid or expired.", 401);
        // The account check hangs on the parameter name userId. Templates without it, such as the
        // leaderboard, need a valid user but no matching id. The comparison ignores case.
        const auto id = r.params.constFind(QStringLiteral("userId"));
        if (id != r.params.constEnd() && id.value().compare(user, Qt::CaseInsensitive) != 0)
            return FakeResponse::json({{"Message", "Not your account."}}, 403);
        return handler(r, user);
    });
}

void FakeAchievementsPlugin::install()
{
    route("GET", QStringLiteral("public-config"), [this](const FakeRequest &, const QString &) {
        return FakeResponse::json(publicConfig);
    });
    // uiFeatures is optional: while it is unset the route answers 404, which differs from
    // answering with an empty document.
    route("GET", QStringLiteral("admin/ui-features"), [this](const FakeRequest &, const QString &) {
        return uiFeatures ? FakeResponse::json(*uiFeatures) : FakeResponse::json({{"error", nullptr}}, 404);
    });
    route("POST", QStringLiteral("users/{userId}/login-ping"), [](const FakeRequest &, const QString &) {
        return FakeResponse::empty(204);
    });
    // A null document stands for "not there" and becomes a 404. The lambda is local to install(),
    // so the handlers that use it capture a copy.
    auto object = [](const json &value) {
        return value.is_null() ? FakeResponse::text("Not found", 404) : FakeResponse::json(value);
    };
    route("GET", QStringLiteral("users/{userId}"), [this](const FakeRequest &, const QString &) {
        return FakeResponse::json(badges);
    });
    route("GET", QStringLiteral("users/{userId}/summary"), [this, object](const FakeRequest &, const QString &) {
        return object(summary);
    });
    route("GET", QStringLiteral("users/{userId}/rank"), [this, object](const FakeRequest &, const QString &) {
        return object(rank);
    });
    route("GET", QStringLiteral("users/{userId}/equipped"), [this](const FakeRequest &, const QString &) {
        // Derived from the Equipped flag in the badge list, so there is no second list to keep in
        // step. A badge without the flag counts as not equipped.
        json out = json::array();
        for (const json &b : badges) {
            if (b.value("Equipped", false))
                out.push_back(b);
        }
        return FakeResponse::json(out);
    });
    route("GET", QStringLiteral("users/{userId}/quests"), [this](const FakeRequest &, const QString &) {
        return FakeResponse::json(quests);
    });
    // Uses up one reroll and returns the quests of that kind unchanged. With 1 left, the first
    // call answers RerollsRemaining 0 and the second gets 429. A kind other than "weekly" counts
    // as daily.
    route("POST", QStringLiteral("users/{userId}/quests/{kind}/reroll"), [this](const FakeRequest &r, const QString &) {
        const bool weekly = r.params.value(QStringLiteral("kind")) == QLatin1String("weekly");
        const char *key = weekly ? "WeeklyRerollsRemaining" : "DailyRerollsRemaining";
        const int left = quests.value(key, 0);
        if (left <= 0)
            return FakeResponse::json({{"Message", "The reroll of today is used."}}, 429);
        quests[key] = left - 1;
        return FakeResponse::json({{"Quests", quests[weekly ? "Weekly" : "Daily"]}, {"RerollsRemaining", left - 1}});
    });
    route("GET", QStringLiteral("leaderboard"), [this](const FakeRequest &, const QString &) {
        return FakeResponse::json(leaderboard);
    });
    route("GET", QStringLiteral("leaderboard/{category}"), [this](const FakeRequest &r, const QString &) {
        // A category without a board of its own gets the overall leaderboard, so a test needs to
        // fill only the categories it cares about.
        const auto board = leaderboards.constFind(r.params.value(QStringLiteral("category")));
        return FakeResponse::json(board != leaderboards.constEnd() ? *board : leaderboard);
    });
    route("GET", QStringLiteral("users/{userId}/recap"), [this](const FakeRequest &r, const QString &) {
        // Three cases: a period not in the map gets the sample recap below, a period stored as
        // null gets 404, and a stored document is returned as it is.
        const auto recap = recaps.constFind(r.queryValue(QStringLiteral("period")).value_or(QString()));
        if (recap == recaps.constEnd())
            return FakeResponse::json({{"MoviesWatched", 4}, {"EpisodesWatched", 12}, {"DaysWatched", 9}, {"BadgesUnlocked", 3},
                                       {"TopGenres", json::array({{{"Name", "Drama"}, {"Count", 5}}})}});
        return recap->is_null() ? FakeResponse::text("Not found", 404) : FakeResponse::json(*recap);
    });
    route("GET", QStringLiteral("users/{userId}/library-completion"), [](const FakeRequest &, const QString &) {
        return FakeResponse::json({{"LibraryCompletionPercents", {{"Films", 42.4}, {"Shows", 12.5}}}});
    });
    route("GET", QStringLiteral("shop/catalog"), [this](const FakeRequest &, const QString &) {
        return FakeResponse::json(catalogue);
    });
    route("GET", QStringLiteral("users/{userId}/cosmetics"), [this](const FakeRequest &, const QString &) {
        return FakeResponse::json(cosmetics);
    });
    route("POST", QStringLiteral("users/{userId}/cosmetics/equip"), [this](const FakeRequest &r, const QString &) {
        const QString id = q(bodyOf(r), "CosmeticId");
        if (id.isEmpty())
            return FakeResponse::json({{"Message", "Which cosmetic?"}}, 400);
        // The slot follows from the id's prefix: "title-archivist" goes to EquippedCustomTitleId,
        // "avatar-owl" to EquippedAvatarId. Ids of new titles in the catalogue must therefore
        // start with "title".
        cosmetics[id.startsWith(QLatin1String("title")) ? "EquippedCustomTitleId" : "EquippedAvatarId"] = s(id);
        return FakeResponse::json(cosmetics);
    });
    route("POST", QStringLiteral("users/{userId}/cosmetics/unequip"), [this](const FakeRequest &r, const QString &) {
        const QString kind = r.queryValue(QStringLiteral("kind")).value_or(QString());
        // Unlike equip, this goes by the kind in the query: RankTitle clears the title, and
        // anything else, a missing kind included, clears the avatar. Erasing a key that is not
        // there changes nothing.
        cosmetics.erase(kind == QLatin1String("RankTitle") ? "EquippedCustomTitleId" : "EquippedAvatarId");
        return FakeResponse::json(cosmetics);
    });
    route("GET", QStringLiteral("users/{userId}/powerups"), [this](const FakeRequest &, const QString &) {
        return FakeResponse::json(powerUps);
    });
    // The id in the path is matched against the slot's Type, for example XpBoost, not against the
    // catalogue id p-xp.
    route("POST", QStringLiteral("users/{userId}/powerups/use/{id}"), [this](const FakeRequest &r, const QString &) {
        const QString id = r.params.value(QStringLiteral("id"));
        for (json &slot : powerUps["Inventory"]) {
            if (q(slot, "Type") == id && slot.value("Count", 0) > 0) {
                // Changes the stored slot through the reference. A slot with Count 1 drops to 0
                // and stays in the inventory marked active, so the next use of it falls through to
                // the 400 below.
                slot["Count"] = slot.value("Count", 0) - 1;
                slot["Active"] = true;
                return FakeResponse::json({{"Message", "Running now."}, {"Inventory", powerUps["Inventory"]}});
            }
        }
        return FakeResponse::json({{"Message", "You hold none of these."}}, 400);
    });
    // Searches both catalogue lists for the id and charges the score bank. With the demo balance
    // of 260, p-freeze at 250 leaves 10 and adds three pieces; a following p-xp at 100 is then
    // refused.
    route("POST", QStringLiteral("users/{userId}/shop/purchase"), [this](const FakeRequest &r, const QString &) {
        const QString id = q(bodyOf(r), "ItemId");
        for (const char *list : {"PowerUps", "Cosmetics"}) {
            for (const json &item : catalogue[list]) {
                if (q(item, "Id") != id)
                    continue;
                // An item without PriceScore costs 0 here, for example one that has only a
                // MilestoneScore.
                const int price = item.value("PriceScore", 0);
                const int bank = cosmetics.value("ScoreBank", 0);
                if (bank < price)
                    return FakeResponse::json({{"Message", "Not enough points."}}, 400);
                // Both copies of the balance move together, otherwise the cosmetics and power-up
                // routes would report different sums.
                cosmetics["ScoreBank"] = bank - price;
                powerUps["ScoreBank"] = bank - price;
                cosmetics["Owned"].push_back(s(id));
                // Power-ups also raise the inventory; the call returns at once for cosmetics. It
                // changes powerUps and not the catalogue, so the reference to the item stays
                // valid.
                addToInventory(item);
                return FakeResponse::json({{"Message", "Bought."}, {"ScoreBalanceAfter", bank - price}});
            }
        }
        return FakeResponse::json({{"Message", "No such item."}}, 400);
    });
    route("GET", QStringLiteral("users/{userId}/chase/{badgeId}"), [this](const FakeRequest &, const QString &) {
        // The badge id in the path is not looked at: one chase document serves all badges, and
        // while it is null a fixed sample takes its place.
        if (!chase.is_null())
            return FakeResponse::json(chase);
        return FakeResponse::json({{"Progress", {{"Current", 3}, {"Target", 10}}},
                                   {"Items", json::array({{{"Id", "f1"}, {"Name", "A film"}, {"Type", "Movie"}}})}});
    });
    route("GET", QStringLiteral("users/{userId}/records"), [this](const FakeRequest &, const QString &) {
        return FakeResponse::json(records);
    });
    route("GET", QStringLiteral("users/{userId}/watch-clock"), [this](const FakeRequest &, const QString &) {
        return FakeResponse::json(watchClock);
    });
    route("GET", QStringLiteral("server/stats"), [this](const FakeRequest &, const QString &) {
        return FakeResponse::json(serverStats);
    });
    route("GET", QStringLiteral("activity-feed"), [this](const FakeRequest &, const QString &) {
        return FakeResponse::json({{"Entries", activity}});
    });
    route("GET", QStringLiteral("users/{userId}/preferences"), [this](const FakeRequest &, const QString &) {
        return FakeResponse::json(preferences);
    });
    route("POST", QStringLiteral("users/{userId}/preferences"), [this](const FakeRequest &r, const QString &) {
        const json body = bodyOf(r);
        if (!body.is_object())
            return FakeResponse::json({{"Message", "Not a preferences document."}}, 400);
        // Replaces the whole document instead of merging. A body holding only AppearOffline would
        // drop Theme and the other keys, so a client has to send back what it wants kept.
        preferences = body;
        return FakeResponse::json(preferences);
    });
    route("GET", QStringLiteral("users/{userId}/unlocks-since"), [this](const FakeRequest &r, const QString &) {
        // The cursor is the log's length; a time (the first query) means "from now on".
        const QString since = r.queryValue(QStringLiteral("since")).value_or(QString());
        // Starting at the end of the log gives an empty list, which is the answer for a time or a
        // missing cursor. With six entries logged, "seq-4" yields entries 4 and 5 and the new
        // cursor "seq-6". A cursor past the end also yields nothing.
        qsizetype from = qsizetype(unlockLog.size());
        if (since.startsWith(QLatin1String("seq-")))
            from = since.mid(4).toLongLong();
        json out = json::array();
        for (qsizetype i = from; i < qsizetype(unlockLog.size()); ++i)
            out.push_back(unlockLog[std::size_t(i)]);
        return FakeResponse::json({{"Now", s(QStringLiteral("seq-%1").arg(unlockLog.size()))}, {"Badges", out}});
    });
    // Social.
    route("GET", QStringLiteral("users/{userId}/friends"), [this](const FakeRequest &, const QString &) {
        // Names are looked up afresh on each request, so a user renamed on the server shows the
        // new name here without a change to the stored list.
        return FakeResponse::json(friendsWithCurrentNames());
    });
    route("POST", QStringLiteral("users/{userId}/friends/{other}"), [this](const FakeRequest &r, const QString &) {
        const QString other = r.params.value(QStringLiteral("other"));
        // The name comes from the directory, and an id not listed there leaves it empty. The
        // request is recorded as outgoing either way.
        std::string name;
        for (const json &user : directory) {
            if (q(user, "Id") == other)
                name = user.value("Name", "");
        }
        friends["Outgoing"].push_back({{"UserId", s(other)}, {"UserName", name}});
        return ok();
    });
    route("POST", QStringLiteral("users/{userId}/friends/{other}/accept"), [this](const FakeRequest &r, const QString &) {
        const QString other = r.params.value(QStringLiteral("other"));
        json &incoming = friends["Incoming"];
        for (auto it = incoming.begin(); it != incoming.end(); ++it) {
            if (q(*it, "UserId") == other) {
                // The entry is copied to the friends before it is erased, because erasing
                // invalidates the iterator. For the same reason the handler returns straight after
                // it. A new friend starts as offline.
                friends["Friends"].push_back({{"UserId", (*it)["UserId"]}, {"UserName", (*it)["UserName"]}, {"Online", false}});
                incoming.erase(it);
                return ok();
            }
        }
        return FakeResponse::json({{"Success", false}, {"Message", "No such request."}});
    });
    // Removes the user from all three lists, so this one route ends a friendship, declines an
    // incoming request and withdraws an outgoing one. An id found in none of them still gets a
    // success.
    route("DELETE", QStringLiteral("users/{userId}/friends/{other}"), [this](const FakeRequest &r, const QString &) {
        const QString other = r.params.value(QStringLiteral("other"));
        for (const char *list : {"Friends", "Incoming", "Outgoing"}) {
            json &l = friends[list];
            // erase() returns the element after the removed one, so the iterator advances by hand
            // only when nothing was erased.
            for (auto it = l.begin(); it != l.end();)
                it = q(*it, "UserId") == other ? l.erase(it) : it + 1;
        }
        return ok();
    });
    route("GET", QStringLiteral("users/{userId}/blocked"), [this](const FakeRequest &, const QString &) {
        json list = json::array();
        for (const QString &id : blocked)
            list.push_back(s(id));
        return FakeResponse::json({{"Blocked", list}});
    });
    route("POST", QStringLiteral("users/{userId}/block/{other}"), [this](const FakeRequest &r, const QString &) {
        blocked.append(r.params.value(QStringLiteral("other")));
        return ok();
    });
    route("DELETE", QStringLiteral("users/{userId}/block/{other}"), [this](const FakeRequest &r, const QString &) {
        // Blocking appends without looking for an earlier entry, so removeAll is needed to lift a
        // block that was made twice.
        blocked.removeAll(r.params.value(QStringLiteral("other")));
        return ok();
    });
    route("GET", QStringLiteral("users/{userId}/directory"), [this](const FakeRequest &, const QString &) {
        return FakeResponse::json(directory);
    });
    // The parameter is called userId2 on purpose of the check in route(): under the name userId,
    // asking for another user's profile would be answered with 403.
    route("GET", QStringLiteral("profiles/{userId2}/summary"), [this](const FakeRequest &r, const QString &) {
        const std::string id = s(r.params.value(QStringLiteral("userId2")));
        // A profile stored as null is private and gives 404, while an id without an entry gets the
        // sample summary.
        if (profiles.contains(id))
            return profiles[id].is_null() ? FakeResponse::json({{"Message", "Private."}}, 404) : FakeResponse::json(profiles[id]);
        return FakeResponse::json({{"Unlocked", 3}, {"Total", 12}, {"Score", 180}, {"Percentage", 25.0}});
    });
    route("GET", QStringLiteral("users/{userId}/messages/threads"), [this](const FakeRequest &, const QString &user) {
        return FakeResponse::json({{"Threads", threads(user)}});
    });
    // Returns the direct conversation with a user and creates it when there is none, so this GET
    // can change state. A second call finds the first one's conversation and returns the same id.
    // Groups are skipped.
    route("GET", QStringLiteral("users/{userId}/messages/{other}"), [this](const FakeRequest &r, const QString &) {
        const QString other = r.params.value(QStringLiteral("other"));
        for (auto it = conversations.constBegin(); it != conversations.constEnd(); ++it) {
            if (!it->group && it->otherUserId == other)
                return FakeResponse::json({{"ConversationId", s(it.key())}});
        }
        const QString id = QStringLiteral("c%1").arg(m_nextId++);
        Conversation &c = conversations[id];
        c.otherUserId = other;
        c.conversation = {{"id", s(id)}, {"participantIds", json::array({s(other)})}};
        return FakeResponse::json({{"ConversationId", s(id)}});
    });
    route("GET", QStringLiteral("users/{userId}/conversations/{id}"), [this](const FakeRequest &r, const QString &) {
        // Searches with constFind because the subscript would create a conversation for an unknown
        // id.
        const auto it = conversations.constFind(r.params.value(QStringLiteral("id")));
        if (it == conversations.constEnd())
            return FakeResponse::json({{"Success", false}, {"Message", "No such conversation."}});
        return FakeResponse::json({{"Success", true}, {"Conversation", it->conversation}});
    });
    route("GET", QStringLiteral("users/{userId}/conversations/{id}/messages"), [this](const FakeRequest &r, const QString &) {
        // Not a const lookup, since fetching the messages also clears the unread count that
        // threads() reports.
        const auto it = conversations.find(r.params.value(QStringLiteral("id")));
        if (it == conversations.end())
            return FakeResponse::json({{"Message", "No such conversation."}}, 404);
        it->unread = 0; // read now
        return FakeResponse::json({{"Messages", it->messages}});
    });
    // Creates a group with the signed-in user as creator and sole admin. If u1 sends u1 and
    // ana-id, participantIds becomes u1, ana-id, while the named participants hold only ana-id.
    route("POST", QStringLiteral("users/{userId}/conversations"), [this](const FakeRequest &r, const QString &user) {
        const json body = bodyOf(r);
        const QString id = QStringLiteral("g%1").arg(m_nextId++);
        Conversation &c = conversations[id];
        c.group = true;
        // The creator is a member too, listed first.
        json members = json::array({s(user)});
        for (const json &other : body.value("ParticipantIds", json::array())) {
            // The type check comes first because the conversion to a string below would throw for
            // other JSON types. Skipping the creator avoids listing them twice.
            if (other.is_string() && other != s(user)) {
                members.push_back(other);
                c.participants.push_back({{"UserId", other}, {"UserName", s(nameOf(QString::fromStdString(other)))}});
            }
        }
        c.conversation = {{"id", s(id)}, {"title", body.value("Title", json())}, {"createdByUserId", s(user)},
                          {"participantIds", members}, {"adminIds", json::array({s(user)})}};
        return ok({{"Conversation", c.conversation}});
    });
    // Appends the signed-in user's own message, so unlike receive() it leaves the unread count
    // alone. The name is a constant here; threads() tells own messages by fromUserId.
    route("POST", QStringLiteral("users/{userId}/conversations/{id}/messages"), [this](const FakeRequest &r, const QString &user) {
        const auto it = conversations.find(r.params.value(QStringLiteral("id")));
        if (it == conversations.end())
            return FakeResponse::json({{"Message", "No such conversation."}}, 404);
        const json body = bodyOf(r);
        json message = {{"id", s(QStringLiteral("m%1").arg(m_nextId++))}, {"fromUserId", s(user)},
                        {"fromUserName", "demo"}, {"text", body.value("Text", "")}, {"sentAt", s(now())},
                        {"readBy", json::object()}};
        // Copied only when sent, because threads() takes the bare presence of the key for an
        // attachment.
        if (body.contains("AttachmentId"))
            message["attachmentId"] = body["AttachmentId"];
        it->messages.push_back(message);
        return ok({{"Sent", message}});
    });
    route("PATCH", QStringLiteral("users/{userId}/messages/{id}"), [this](const FakeRequest &r, const QString &) {
        const QString id = r.params.value(QStringLiteral("id"));
        // The path names no conversation, so all of them are searched. This relies on message ids
        // being unique across conversations, which the shared counter gives for generated ids; ids
        // set by hand must keep to it.
        for (Conversation &c : conversations) {
            for (json &m : c.messages) {
                if (q(m, "id") == id) {
                    // A body without Text empties the message. The edit time is set even if the
                    // text is the same.
                    m["text"] = bodyOf(r).value("Text", "");
                    m["editedAt"] = s(now());
                    return ok({{"Updated", m}});
                }
            }
        }
        return FakeResponse::json({{"Success", false}, {"Message", "No such message."}});
    });
    route("DELETE", QStringLiteral("users/{userId}/messages/by-id/{id}"), [this](const FakeRequest &r, const QString &) {
        const QString id = r.params.value(QStringLiteral("id"));
        for (Conversation &c : conversations) {
            for (auto it = c.messages.begin(); it != c.messages.end(); ++it) {
                if (q(*it, "id") == id) {
                    // Erasing invalidates the iterator, so the handler returns at once instead of
                    // continuing the loop.
                    c.messages.erase(it);
                    return ok();
                }
            }
        }
        return FakeResponse::json({{"Success", false}, {"Message", "No such message."}});
    });
    // Registers adding and removing for members and for admins, four routes in all. They differ
    // only in the array of the conversation document that they change.
    for (const char *member : {"members", "admins"}) {
        const QString path = QStringLiteral("users/{userId}/conversations/{id}/") + QLatin1String(member) + QStringLiteral("/{other}");
        // Compared as strings, since comparing the character pointers would not compare the text.
        // The handlers capture key by copy because it ends with the loop pass.
        const std::string key = std::string(member) == "members" ? "participantIds" : "adminIds";
        route("POST", path, [this, key](const FakeRequest &r, const QString &) {
            conversations[r.params.value(QStringLiteral("id"))].conversation[key].push_back(s(r.params.value(QStringLiteral("other"))));
            return ok();
        });
        route("DELETE", path, [this, key](const FakeRequest &r, const QString &user) {
            // Removing yourself from the members means leaving: the user is noted in leftBy and
            // threads() hides the group from them. Giving up the admin role, or removing somebody
            // else, does not do this.
            Conversation &c = conversations[r.params.value(QStringLiteral("id"))];
            if (key == "participantIds" && r.params.value(QStringLiteral("other")) == user)
                c.leftBy.insert(user);
            json &ids = c.conversation[key];
            const std::string other = s(r.params.value(QStringLiteral("other")));
            for (auto it = ids.begin(); it != ids.end();)
                it = *it == other ? ids.erase(it) : it + 1;
            return ok();
        });
    }
    route("POST", QStringLiteral("users/{userId}/conversations/{id}/rename"), [this](const FakeRequest &r, const QString &) {
        const std::string title = bodyOf(r).value("Title", "");
        if (title.empty())
            return FakeResponse::json({{"Success", false}, {"Message", "A group needs a name."}});
        conversations[r.params.value(QStringLiteral("id"))].conversation["title"] = title;
        return ok();
    });
    route("DELETE", QStringLiteral("users/{userId}/conversations/{id}/clear"), [this](const FakeRequest &r, const QString &) {
        // Only the messages go. The conversation stays in the thread list, now without the
        // last-message keys.
        conversations[r.params.value(QStringLiteral("id"))].messages = json::array();
        return ok();
    });
    route("POST", QStringLiteral("users/{userId}/attachments"), [this](const FakeRequest &r, const QString &) {
        // One multipart part named "file".
        const QByteArray type = r.header("content-type");
        // Finds where the boundary parameter starts; the 9 used below is the length of
        // "boundary=".
        const int b = type.indexOf("boundary=");
        if (!type.startsWith("multipart/form-data") || b < 0)
            return FakeResponse::json({{"Message", "Send a form."}}, 400);
        const QByteArray boundary = "--" + type.mid(b + 9);
        const int start = r.body.indexOf(boundary);
        const int headersEnd = r.body.indexOf("\r\n\r\n", start);
        // The closing delimiter is searched from the end, and the line break before it belongs to
        // the delimiter, not to the file.
        const int end = r.body.lastIndexOf("\r\n" + boundary + "--");
        // A missing closing delimiter gives -1 for end, which is below headersEnd and so is caught
        // by the last comparison.
        if (start < 0 || headersEnd < 0 || end < headersEnd)
            return FakeResponse::json({{"Message", "Unreadable form."}}, 400);
        const QByteArray headers = r.body.mid(start, headersEnd - start);
        if (!headers.contains("name=\"file\""))
            return FakeResponse::json({{"Message", "No file part."}}, 400);
        const int nameAt = headers.indexOf("filename=\"");
        // The 10 is the length of the searched text up to and including the opening quote, and the
        // name runs to the next quote. Without a file name the field is reset, so no value of an
        // earlier upload remains.
        lastUploadName = nameAt < 0 ? QString() : QString::fromUtf8(headers.mid(nameAt + 10, headers.indexOf('"', nameAt + 10) - nameAt - 10));
        const int typeAt = headers.indexOf("Content-Type: ");
        lastUploadType = typeAt < 0 ? QString() : QString::fromLatin1(headers.mid(typeAt + 14).split('\r').first());
        // Skips the 4 bytes of the blank line. With headersEnd at 100 and end at 350, the file is
        // the 246 bytes from 104 on.
        const QByteArray bytes = r.body.mid(headersEnd + 4, end - headersEnd - 4);
        lastUploadSize = bytes.size();
        const QString id = QStringLiteral("att%1").arg(m_nextId++);
        attachments.insert(id, bytes);
        return ok({{"Attachment", {{"id", s(id)}}}});
    });
    route("GET", QStringLiteral("attachments/{id}"), [this](const FakeRequest &r, const QString &) {
        const auto it = attachments.constFind(r.params.value(QStringLiteral("id")));
        if (it == attachments.constEnd())
            return FakeResponse::text("Not found", 404);
        // Sends the stored bytes unchanged, labelled image/png whatever type was given at the
        // upload.
        return FakeResponse::text(*it, 200, "image/png");
    });
}

// Fills a connected demo world. Most documents are assigned anew, but messages are appended, so a
// second call would add them to the chats again. The order matters: badges come before the entries
// that copy them, and the chats before the edits to their messages.
void FakeAchievementsPlugin::seedDemo()
{
    // Agrees with the badge list below: 4 of 9 unlocked is 44.4 percent. Change both together.
    summary = {{"Unlocked", 4}, {"Total", 9}, {"Percentage", 44.4}, {"CurrentWatchStreak", 3}, {"BestWatchStreak", 8}};
    // ProgressToNext follows from the scores: 420 lies 120 above 300, and the next tier is 300
    // away from there, which makes 40 percent.
    rank = {{"Score", 420}, {"Tier", {{"Name", "Silver Screen"}, {"Color", "#9AA5B1"}, {"Icon", "movie"}, {"MinScore", 300}}},
            {"NextTier", {{"Name", "Gold Reel"}, {"Color", "#FF9800"}, {"Icon", "crown"}, {"MinScore", 600}}},
            {"ProgressToNext", 40}};
    // Later lines address these badges by position, for example 7 for secret-1, so a new badge
    // belongs at the end.
    badges = json::array({badge("first-film", "First Film", "common", "movie", true),
                          badge("night-owl", "Night Owl", "uncommon", "nightlight", true),
                          badge("binge", "Binge Watcher", "rare", "tv", true),
                          badge("critic", "Critic", "epic", "rate_review", true),
                          badge("marathon", "Marathon", "legendary", "directions_run", false, 7, 10),
                          badge("completionist", "Completionist", "mythic", "auto_awesome", false, 2, 50),
                          badge("explorer", "Explorer", "uncommon", "explore", false, 3, 5),
                          badge("secret-1", "", "rare", "help", false),
                          badge("weekend", "Weekend Warrior", "common", "weekend", false, 1, 2)});
    badges[0]["Equipped"] = true;
    badges[3]["Equipped"] = true;
    quests = {{"Daily", json::array({{{"Id", "d1"}, {"Title", "Watch one episode"}, {"Reward", 20}, {"Target", 1}, {"Current", 0}}})},
              {"Weekly", json::array({{{"Id", "w1"}, {"Title", "Finish three films"}, {"Reward", 120}, {"Target", 3}, {"Current", 1}}})},
              {"DailyRerollsRemaining", 1}, {"WeeklyRerollsRemaining", 1}};
    leaderboard = json::array({{{"UserName", "guest"}, {"Score", 610}, {"Unlocked", 6}},
                               {{"UserName", "demo"}, {"Score", 420}, {"Unlocked", 4}, {"CustomTitle", "Archivist"}}});
    catalogue = {{"PowerUps", json::array({{{"Id", "p-xp"}, {"Type", "XpBoost"}, {"BundleSize", 1}, {"PriceScore", 100}},
                                           {{"Id", "p-freeze"}, {"Type", "StreakFreeze"}, {"BundleSize", 3}, {"PriceScore", 250}}})},
                 {"Cosmetics", json::array({{{"Id", "avatar-owl"}, {"Kind", "Avatar"}, {"DisplayName", "Owl"}, {"PriceScore", 150}},
                                            {{"Id", "avatar-crown"}, {"Kind", "Avatar"}, {"DisplayName", "Crown"}, {"MilestoneScore", 600}},
                                            {{"Id", "title-archivist"}, {"Kind", "RankTitle"}, {"DisplayName", "Archivist"}, {"PriceScore", 200}}})}};
    cosmetics = {{"Owned", json::array({"title-archivist"})}, {"EquippedCustomTitleId", "title-archivist"},
                 {"LifetimeScore", 420}, {"ScoreBank", 260}};
    // The same 260 as in cosmetics, since the two balances have to agree.
    powerUps = {{"ScoreBank", 260}, {"Inventory", json::array({{{"Type", "XpBoost"}, {"Icon", "bolt"}, {"Count", 1}}})}};
    const QString guest = QStringLiteral("guest-user");
    // The friend "guest" is the server's user of that name.
    for (const json &u : m_server.library().value("Users", json::array())) {
        // Maps the fixed demo id to the server's real one, which friendsWithCurrentNames() needs
        // for the name lookup. Without such a user the map stays empty and the stored name is
        // used.
        if (q(u, "Name") == QLatin1String("guest"))
            m_serverUserIds.insert(guest, q(u, "Id"));
    }
    friends = {{"Friends", json::array({{{"UserId", s(guest)}, {"UserName", "guest"}, {"Online", true},
                                         {"NowPlaying", {{"Id", "x"}, {"Name", "Big Buck Bunny"}}}},
                                        {{"UserId", "ana-id"}, {"UserName", "Ana"}, {"Online", false},
                                         {"LastSeen", "2026-05-01T18:00:00Z"}}})},
               {"Incoming", json::array({{{"UserId", "milo-id"}, {"UserName", "Milo"}}})},
               {"Outgoing", json::array()}};
    directory = json::array({{{"Id", s(guest)}, {"Name", "guest"}}, {{"Id", "ana-id"}, {"Name", "Ana"}},
                             {{"Id", "milo-id"}, {"Name", "Milo"}}});
    Conversation &ana = conversations[QStringLiteral("c-ana")];
    ana.otherUserId = QStringLiteral("ana-id");
    ana.otherUserName = QStringLiteral("Ana");
    ana.participants = json::array({{{"UserId", "ana-id"}, {"UserName", "Ana"}}});
    ana.conversation = {{"id", "c-ana"}, {"participantIds", json::array({"ana-id"})}};
    receive(QStringLiteral("c-ana"), QStringLiteral("ana-id"), QStringLiteral("Ana"),
            QStringLiteral("Have you seen the new film? 🎬🍿"));
    receive(QStringLiteral("c-ana"), QStringLiteral("ana-id"), QStringLiteral("Ana"), QStringLiteral("Tonight at 8 👍🏽"));
    Conversation &guestChat = conversations[QStringLiteral("c-guest")];
    guestChat.otherUserId = guest;
    guestChat.otherUserName = QStringLiteral("guest");
    guestChat.participants = json::array({{{"UserId", s(guest)}, {"UserName", "guest"}}});
    guestChat.conversation = {{"id", "c-guest"}, {"participantIds", json::array({s(guest)})}};
    attachments.insert(QStringLiteral("att-demo"), drawnPhoto());
    receive(QStringLiteral("c-guest"), guest, QStringLiteral("guest"), QString());
    // receive() has no parameter for attachments, so the picture is added to the message it has
    // just stored. The text is empty, which makes this a message with only a photo.
    guestChat.messages.back()["attachmentId"] = "att-demo";
    // People to find, a profile with its showcase, a private one, and a
    // blocked user.
    for (const auto &[id, name] : {std::pair{"noor-id", "Noor"}, {"rafael-id", "Rafael"}, {"sofia-id", "Sofia"},
                                   {"kai-id", "Kai"}})
        directory.push_back({{"Id", id}, {"Name", name}});
    // These are copies made before the categories change below, so the friend's Critic badge keeps
    // "Watching" while the badge list shows "Reviews".
    friends["Friends"][0]["Equipped"] = json::array({badges[0], badges[3]});
    profiles[s(guest)] = {{"Unlocked", 6}, {"Total", 9}, {"Score", 610}, {"Percentage", 66.666}, {"BestWatchStreak", 12},
                          {"CustomTitle", "Night Owl"}, {"Equipped", json::array({badges[0], badges[3]})}};
    // Null makes the profile route answer 404 with "Private.", whereas leaving the entry out would
    // give the sample summary.
    profiles["ana-id"] = nullptr;
    // The blocked user is also in the directory, so the same id can be found by a search and in
    // the blocked list.
    blocked = {QStringLiteral("kai-id")};

    // The badge list's categories (one badge without: "Other"), a hidden
    // badge, a finished daily quest, and the suggestions of a chase.
    badges[1]["Category"] = "Night";
    badges[3]["Category"] = "Reviews";
    badges[6]["Category"] = "Night";
    // Only the title and description are masked; the id and rarity stay readable in the answer.
    badges[7]["Title"] = "???";
    badges[7]["Description"] = "???";
    badges[8]["Category"] = "";
    quests["Daily"].push_back({{"Id", "d2"}, {"Title", "Rate a film"}, {"Description", "Give any film a rating"},
                               {"Icon", "star"}, {"Reward", 15}, {"Target", 1}, {"Current", 1}, {"Completed", true}});
    chase = {{"Progress", {{"Current", 8}, {"Target", 10}}},
             {"Items", json::array({{{"Id", "chase-film"}, {"Name", "Big Buck Bunny"}, {"Type", "Movie"},
                                     {"Year", 2008}, {"RunTimeMinutes", 10}},
                                    {{"Id", "chase-show"}, {"Name", "Sintel"}, {"Type", "Series"}, {"Year", 2010}},
                                    {{"Id", "chase-plain"}, {"Name", "Tears of Steel"}}})}};

    // The chat with Ana also holds a photo she sent and the signed-in guest's
    // answer, which she has read (no unread count of its own).
    const std::string signedInGuest = "23ecf49980d35cca513728a80e461c9d";
    json &anaMessages = conversations[QStringLiteral("c-ana")].messages;
    // Copies Ana's first message to take over its sender and time, then replaces what differs. The
    // id must be replaced, or edit and delete by id would hit the first message.
    json photo = anaMessages.at(0);
    photo["id"] = "m-ana-photo";
    photo["text"] = "The poster 🎞️";
    photo["attachmentId"] = "att-demo";
    photo["readBy"] = {{signedInGuest, s(now())}};
    // Goes between her two texts. Because this and the answer below bypass receive(), the chat's
    // unread count stays at 2.
    anaMessages.insert(anaMessages.begin() + 1, photo);
    anaMessages.push_back({{"id", "m-guest-answer"}, {"fromUserId", signedInGuest}, {"fromUserName", "guest"},
                           {"text", "Yes! 🎉 See you there 😄"}, {"sentAt", s(now())},
                           {"readBy", {{"ana-id", s(now())}}}});
    seedDemoGroup();
}

// Adds a bought power-up to the inventory, stacking by Type: p-freeze with BundleSize 3 raises an
// existing slot from 0 to 3, or creates a slot with 3 if there is none.
void FakeAchievementsPlugin::addToInventory(const json &offer)
{
    // The two keys tell the kinds apart: an offer with either of them is treated as a power-up.
    if (!offer.contains("BundleSize") && !offer.contains("Type"))
        return; // a cosmetic
    const QString type = q(offer, "Type");
    // A missing bundle size counts as 1, and zero or less is raised to 1, so a purchase adds at
    // least one piece.
    const int bundle = std::max(1, offer.value("BundleSize", 1));
    for (json &slot : powerUps["Inventory"]) {
        if (q(slot, "Type") == type) {
            slot["Count"] = slot.value("Count", 0) + bundle;
            return;
        }
    }
    powerUps["Inventory"].push_back({{"Type", s(type)}, {"Icon", "bolt"}, {"Count", bundle}});
}

// Extends the catalogue and replaces the inventory, so it has to run after seedDemo(), which would
// otherwise overwrite both.
void FakeAchievementsPlugin::seedSpendingAndStats()
{
    // Covers the three states of a slot: held, used up and running. The used-up slot stays listed,
    // and using it gives 400.
    powerUps["Inventory"] = json::array({{{"Type", "XpBoost"}, {"Icon", "bolt"}, {"Count", 1}},
                                         {{"Type", "StreakFreeze"}, {"Icon", "ac_unit"}, {"Count", 0}},
                                         {{"Type", "DoubleCredit"}, {"Icon", "done_all"}, {"Count", 2}, {"Active", true}}});
    catalogue["PowerUps"].push_back({{"Id", "p-credit"}, {"Type", "DoubleCredit"}, {"BundleSize", 1}, {"PriceScore", 900}});
    catalogue["Cosmetics"].push_back({{"Id", "avatar-film"}, {"Kind", "Avatar"}, {"DisplayName", "Film reel"}, {"PreviewIcon", "movie"}});
    catalogue["Cosmetics"].push_back({{"Id", "title-owl"}, {"Kind", "RankTitle"}, {"DisplayName", "Night Owl"}, {"PriceScore", 500}});
    records = {{"TotalItemsWatched", 148}, {"MoviesWatched", 37}, {"SeriesCompleted", 6}, {"TotalHoursWatched", 212},
               {"DaysWatched", 64}, {"BestWatchStreak", 8}, {"MaxEpisodesInSingleDay", 11}, {"LongestItemMinutes", 201},
               {"LateNightSessions", 19}, {"WeekendSessions", 42}, {"UniqueGenresWatched", 14},
               {"UniqueDecadesWatched", 7}};
    watchClock = {{"7", 2}, {"12", 3}, {"18", 6}, {"19", 8}, {"20", 12}, {"21", 15}, {"22", 9}, {"23", 4}, {"0", 1}};
    serverStats = {{"TotalUsers", 3}, {"TotalBadgesUnlocked", 27}, {"TotalItemsWatched", 512}, {"TotalMoviesWatched", 120},
                   {"TotalSeriesCompleted", 18}, {"TotalAchievementScore", 4210}, {"MostCommonBadge", "First Film"}};
    // Read once, so that the entries are exact distances from the same moment.
    const QDateTime at = QDateTime::currentDateTimeUtc();
    auto entry = [&at](const char *user, const char *title, const char *rarity, const char *icon, int minutesAgo) {
        return json{{"UserName", user}, {"Title", title}, {"Rarity", rarity}, {"Icon", icon},
                    {"At", s(at.addSecs(-60 * minutesAgo).toString(Qt::ISODate))}};
    };
    // Minutes before now, newest first: 60 * 26 is 26 hours and 60 * 24 * 4 is four days.
    activity = json::array({entry("guest", "Night Owl", "uncommon", "nightlight", 12),
                            entry("Ana", "Binge Watcher", "rare", "tv", 95),
                            entry("demo", "Critic", "epic", "rate_review", 60 * 26),
                            entry("Milo", "Marathon", "legendary", "directions_run", 60 * 24 * 4)});
    // Ordered by Value, the category's own measure, not by Score: Ana leads with 52 although her
    // score is the lowest.
    leaderboards["movies"] = json::array({{{"UserName", "Ana"}, {"Score", 300}, {"Value", 52}},
                                          {{"UserName", "demo"}, {"Score", 420}, {"Value", 37}, {"CustomTitle", "Archivist"}},
                                          {{"UserName", "guest"}, {"Score", 610}, {"Value", 21}}});
    recaps["week"] = {{"MoviesWatched", 2}, {"EpisodesWatched", 5}, {"DaysWatched", 3}, {"BadgesUnlocked", 1},
                      {"TopGenres", json::array({{{"Name", "Comedy"}, {"Count", 3}}})}};
    recaps["month"] = {{"MoviesWatched", 6}, {"EpisodesWatched", 18}, {"DaysWatched", 12}, {"BadgesUnlocked", 3},
                       {"TopGenres", json::array({{{"Name", "Drama"}, {"Count", 7}}, {{"Name", "Science Fiction"}, {"Count", 4}}})},
                       {"TopDirectors", json::array({{{"Name", "Agnès Varda"}, {"Count", 2}}})},
                       {"TopActors", json::array({{{"Name", "Tilda Swinton"}, {"Count", 3}}, {{"Name", "Song Kang-ho"}, {"Count", 2}}})}};
    // Null makes this period answer 404. Removing the line would bring back the sample recap
    // instead.
    recaps["year"] = nullptr;
}

// Works on a copy, so the names looked up here are not written back to friends.
json FakeAchievementsPlugin::friendsWithCurrentNames() const
{
    json out = friends;
    for (const char *list : {"Friends", "Incoming", "Outgoing"}) {
        // A test may put in a document without one of the lists. The check also keeps the
        // subscript from adding that key to the copy as null.
        if (!out.contains(list) || !out[list].is_array())
            continue;
        for (json &entry : out[list]) {
            const QString id = q(entry, "UserId");
            // Ids without a mapping are used as they are, so the mapping matters just for demo ids
            // that differ from the server's.
            const QString serverId = m_serverUserIds.value(id, id);
            // A lookup function, when one is set, takes precedence over the server's own names. An
            // empty result from either keeps the stored name.
            const QString name = m_userNames ? m_userNames(serverId) : m_server.userName(serverId);
            if (!name.isEmpty())
                entry["UserName"] = s(name);
        }
    }
    return out;
}

void FakeAchievementsPlugin::seedDemoGroup()
{
    // The server's own two users, whichever signs in: "guest" made the group
    // and "demo" helps run it; Ana is an ordinary member.
    QString demoId, guestId;
    // Without these users in the library both ids stay empty strings, and the group is still
    // created.
    for (const json &u : m_server.library().value("Users", json::array())) {
        if (q(u, "Name") == QLatin1String("demo"))
            demoId = q(u, "Id");
        else if (q(u, "Name") == QLatin1String("guest"))
            guestId = q(u, "Id");
    }
    Conversation &group = conversations[QStringLiteral("g-movie-night")];
    group.group = true;
    group.participants = json::array({{{"UserId", s(demoId)}, {"UserName", "demo"}},
                                      {{"UserId", s(guestId)}, {"UserName", "guest"}},
                                      {{"UserId", "ana-id"}, {"UserName", "Ana"}}});
    // Creator and admin are different users on purpose of the roles: guest appears as
    // createdByUserId, but only demo is in adminIds.
    group.conversation = {{"id", "g-movie-night"}, {"title", "Movie night 🍿"}, {"createdByUserId", s(guestId)},
                          {"participantIds", json::array({s(guestId), s(demoId), "ana-id"})},
                          {"adminIds", json::array({s(demoId)})}};
    receive(QStringLiteral("g-movie-night"), QStringLiteral("ana-id"), QStringLiteral("Ana"),
            QStringLiteral("Friday? I'll bring snacks 🎉"));
    // Sent under guest's real server id, so threads() reports it as the user's own last message
    // when guest is signed in and as another's when demo is.
    receive(QStringLiteral("g-movie-night"), guestId, QStringLiteral("guest"), QStringLiteral("Friday works, 8 pm"));
    group.unread = 0; // read: the friends entry's count stays the chats' above
}

} // namespace tarvo::test
