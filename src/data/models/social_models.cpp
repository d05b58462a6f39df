#include "data/models/social_models.h"

#include <nlohmann/json.hpp>

namespace tarvo {

using namespace achievementread;
using jsonread::find;

namespace {

// Unity batches merge anonymous namespaces; keep these readers visible in this one.
using achievementread::asDate;
using achievementread::asDouble;
using achievementread::asInt;
using achievementread::flag;
using achievementread::flagOnByDefault;
using achievementread::mapList;
using achievementread::optText;
using achievementread::text;
using jsonread::find;
using jsonread::isNullish;
using jsonread::str;
using jsonread::toQString;

QString userKey(const QString &id) { return QString(id).remove(QLatin1Char('-')).toLower(); }

QString eitherKey(const Json &o, std::string_view upper, std::string_view lower)
{
    const Json *v = find(o, upper);
    return jsonread::isNullish(v) ? text(o, lower) : jsonread::str(v);
}

QStringList textList(const Json *v)
{
    QStringList out;
    if (!v || !v->is_array())
        return out;
    for (const auto &e : *v)
        if (e.is_string())
            out.push_back(jsonread::toQString(e.get_ref<const std::string &>()));
    return out;
}
} // namespace

bool sameUserId(const QString &a, const QString &b) { return userKey(a) == userKey(b); }

SocialUser SocialUser::fromJson(const Json &o) { return {eitherKey(o, "UserId", "userId"), eitherKey(o, "UserName", "userName")}; }

SocialPrivacy SocialPrivacy::fromJson(const Json &o)
{
    return {flag(o, "AppearOffline"), flag(o, "HideNowPlaying"), flag(o, "HideLastWatched"),
            flagOnByDefault(o, "MessageNotifications")};
}

SocialPrivacy SocialPrivacy::copyWith(const Changes &c) const
{
    SocialPrivacy p = *this;
    if (c.appearOffline) p.appearOffline = *c.appearOffline;
    if (c.hideNowPlaying) p.hideNowPlaying = *c.hideNowPlaying;
    if (c.hideLastWatched) p.hideLastWatched = *c.hideLastWatched;
    if (c.messageNotifications) p.messageNotifications = *c.messageNotifications;
    return p;
}

Json SocialPrivacy::applyTo(const Json &object) const
{
    Json copy = object.is_object() ? object : Json::object();
    copy["AppearOffline"] = appearOffline;
    copy["HideNowPlaying"] = hideNowPlaying;
    copy["HideLastWatched"] = hideLastWatched;
    copy["MessageNotifications"] = messageNotifications;
    return copy;
}

FriendMedia FriendMedia::fromJson(const Json &o) { return {text(o, "Id"), text(o, "Name"), optText(o, "SeriesName")}; }

std::optional<FriendMedia> FriendMedia::maybe(const Json *value)
{
    if (!value || !value->is_object())
        return std::nullopt;
    return fromJson(*value);
}

Friend Friend::fromJson(const Json &o)
{
    Friend f;
    f.userId = text(o, "UserId");
    f.userName = text(o, "UserName");
    f.online = flag(o, "Online");
    f.lastSeen = asDate(find(o, "LastSeen"));
    f.equipped = mapList<AchievementBadge>(find(o, "Equipped"));
    f.nowPlaying = FriendMedia::maybe(find(o, "NowPlaying"));
    f.lastWatched = FriendMedia::maybe(find(o, "LastWatched"));
    return f;
}

FriendsList FriendsList::fromJson(const Json &o)
{
    return {mapList<Friend>(find(o, "Friends")), mapList<SocialUser>(find(o, "Incoming")),
            mapList<SocialUser>(find(o, "Outgoing")), flag(o, "SimpleMode")};
}

bool FriendsList::isPending(const QString &id) const
{
    for (const auto *list : {&incoming, &outgoing})
        for (const auto &u : *list)
            if (sameUserId(u.userId, id))
                return true;
    return false;
}

bool FriendsList::isFriend(const QString &id) const
{
    return std::any_of(friends.begin(), friends.end(), [&](const Friend &f) { return sameUserId(f.userId, id); });
}

ChatThread ChatThread::fromJson(const Json &o)
{
    ChatThread t;
    t.conversationId = text(o, "conversationId");
    t.isGroup = text(o, "type") == QLatin1String("group");
    t.otherUserName = text(o, "otherUserName");
    t.otherUserId = text(o, "otherUserId");
    t.participants = mapList<SocialUser>(find(o, "participants"));
    t.lastMessage = text(o, "lastMessage");
    t.lastFromMe = flag(o, "lastFromMe");
    t.lastAt = asDate(find(o, "lastAt"));
    t.unreadCount = asInt(find(o, "unreadCount"));
    t.hasAttachment = flag(o, "hasAttachment");
    return t;
}

bool ChatThread::lastIsPhoto() const
{
    return hasAttachment && (lastMessage.isEmpty() || lastMessage == QLatin1String("[image]"));
}

ChatConversation ChatConversation::fromJson(const Json &o)
{
    return {text(o, "id"), text(o, "createdByUserId"), optText(o, "title"), textList(find(o, "participantIds")),
            textList(find(o, "adminIds"))};
}

bool ChatConversation::isOwner(const QString &id) const { return sameUserId(createdByUserId, id); }

bool ChatConversation::isAdmin(const QString &id) const
{
    return isOwner(id) || std::any_of(adminIds.begin(), adminIds.end(), [&](const QString &a) { return sameUserId(a, id); });
}

ChatMessage ChatMessage::fromJson(const Json &o)
{
    ChatMessage m;
    m.id = achievementread::text(o, "id");
    m.fromUserId = achievementread::text(o, "fromUserId");
    m.fromUserName = achievementread::text(o, "fromUserName");
    m.text = achievementread::text(o, "text");
    m.sentAt = asDate(find(o, "sentAt"));
    m.editedAt = asDate(find(o, "editedAt"));
    m.readAt = asDate(find(o, "readAt"));
    m.attachmentId = optText(o, "attachmentId");
    if (const Json *readBy = find(o, "readBy"); readBy && readBy->is_object())
        for (auto it = readBy->begin(); it != readBy->end(); ++it)
            m.readBy.insert(jsonread::toQString(it.key()));
    return m;
}

bool ChatMessage::isRead() const
{
    if (readAt)
        return true;
    return std::any_of(readBy.begin(), readBy.end(), [&](const QString &u) { return !sameUserId(u, fromUserId); });
}

bool ChatMessage::canEdit(const QDateTime &now) const
{
    return !text.isEmpty() && sentAt && sentAt->msecsTo(now) < 24LL * 3600 * 1000;
}

} // namespace tarvo
