/*
 * Reads friends, privacy settings and chat data from server JSON and answers questions about them,
 * such as who is a friend, who administers a conversation and whether a message was read. Each
 * fromJson builds its object from one JSON object, and the larger ones hand nested lists to
 * jsonread::records. User ids are compared through sameUserId, because the same id may be written
 * with or without hyphens and in either case. The ids themselves are stored as received, so a
 * plain string comparison of them can miss a match.
 */
#include "data/models/social_models.h"

#include <nlohmann/json.hpp>

namespace tarvo {

namespace {

// The comparable form of an id: "AB12-cd" becomes "ab12cd". Works on a copy, so the stored id is
// unchanged.
QString userKey(const QString &id) { return QString(id).remove(QLatin1Char('-')).toLower(); }

// The second spelling is read only when the first is missing or null.
QString eitherKey(const Json &o, std::string_view upper, std::string_view lower)
{
    const Json *v = jsonread::find(o, upper);
    return jsonread::isNullish(v) ? jsonread::str(o, lower) : jsonread::str(v);
}

// Keeps the string entries in their order and skips others; a value that is not an array gives an
// empty list.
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

// Use this wherever ids from different answers meet. Two empty ids also compare equal.
bool sameUserId(const QString &a, const QString &b) { return userKey(a) == userKey(b); }

SocialUser SocialUser::fromJson(const Json &o) { return {eitherKey(o, "UserId", "userId"), eitherKey(o, "UserName", "userName")}; }

// Message notifications default to on when the key gives no flag; the three hiding options are on
// only when the server says true.
SocialPrivacy SocialPrivacy::fromJson(const Json &o)
{
    return {jsonread::isTrue(jsonread::find(o, "AppearOffline")), jsonread::isTrue(jsonread::find(o, "HideNowPlaying")), jsonread::isTrue(jsonread::find(o, "HideLastWatched")),
            jsonread::flagOr(jsonread::find(o, "MessageNotifications"), true)};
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

// Starts from a copy of the given object so that keys this type does not know survive when the
// settings are written back. Anything but an object is replaced by a new one holding just these
// four keys.
Json SocialPrivacy::applyTo(const Json &object) const
{
    Json copy = object.is_object() ? object : Json::object();
    copy["AppearOffline"] = appearOffline;
    copy["HideNowPlaying"] = hideNowPlaying;
    copy["HideLastWatched"] = hideLastWatched;
    copy["MessageNotifications"] = messageNotifications;
    return copy;
}

FriendMedia FriendMedia::fromJson(const Json &o) { return {jsonread::str(o, "Id"), jsonread::str(o, "Name"), jsonread::nonEmptyStr(o, "SeriesName")}; }

// Lets Friend tell "nothing playing" or "nothing watched" from a title with empty fields.
std::optional<FriendMedia> FriendMedia::maybe(const Json *value)
{
    if (!value || !value->is_object())
        return std::nullopt;
    return fromJson(*value);
}

Friend Friend::fromJson(const Json &o)
{
    Friend f;
    f.userId = jsonread::str(o, "UserId");
    f.userName = jsonread::str(o, "UserName");
    f.online = jsonread::isTrue(jsonread::find(o, "Online"));
    f.lastSeen = jsonread::localDate(jsonread::find(o, "LastSeen"));
    f.equipped = jsonread::records<AchievementBadge>(jsonread::find(o, "Equipped"));
    f.nowPlaying = FriendMedia::maybe(jsonread::find(o, "NowPlaying"));
    f.lastWatched = FriendMedia::maybe(jsonread::find(o, "LastWatched"));
    return f;
}

FriendsList FriendsList::fromJson(const Json &o)
{
    return {jsonread::records<Friend>(jsonread::find(o, "Friends")), jsonread::records<SocialUser>(jsonread::find(o, "Incoming")),
            jsonread::records<SocialUser>(jsonread::find(o, "Outgoing")), jsonread::isTrue(jsonread::find(o, "SimpleMode"))};
}

// Looks at requests in both directions, received and sent, so a true result does not tell who
// asked.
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
    t.conversationId = jsonread::str(o, "conversationId");
    // Only the exact type "group" makes a group; a missing or other type is treated as not one.
    t.isGroup = jsonread::str(o, "type") == QLatin1String("group");
    t.otherUserName = jsonread::str(o, "otherUserName");
    t.otherUserId = jsonread::str(o, "otherUserId");
    t.participants = jsonread::records<SocialUser>(jsonread::find(o, "participants"));
    t.lastMessage = jsonread::str(o, "lastMessage");
    t.lastFromMe = jsonread::isTrue(jsonread::find(o, "lastFromMe"));
    t.lastAt = jsonread::localDate(jsonread::find(o, "lastAt"));
    // An unread count that cannot be read as a number counts as zero.
    t.unreadCount = jsonread::toIntRounded(jsonread::find(o, "unreadCount")).value_or(0);
    t.hasAttachment = jsonread::isTrue(jsonread::find(o, "hasAttachment"));
    return t;
}

// The last message counts as a photo when its attachment came with no text or with the placeholder
// "[image]"; one with a real caption does not, so its text can be shown.
bool ChatThread::lastIsPhoto() const
{
    return hasAttachment && (lastMessage.isEmpty() || lastMessage == QLatin1String("[image]"));
}

ChatConversation ChatConversation::fromJson(const Json &o)
{
    return {jsonread::str(o, "id"), jsonread::str(o, "createdByUserId"), jsonread::nonEmptyStr(o, "title"), textList(jsonread::find(o, "participantIds")),
            textList(jsonread::find(o, "adminIds"))};
}

bool ChatConversation::isOwner(const QString &id) const { return sameUserId(createdByUserId, id); }

// The creator is an admin even when the admin list does not name them.
bool ChatConversation::isAdmin(const QString &id) const
{
    return isOwner(id) || std::any_of(adminIds.begin(), adminIds.end(), [&](const QString &a) { return sameUserId(a, id); });
}

ChatMessage ChatMessage::fromJson(const Json &o)
{
    ChatMessage m;
    m.id = jsonread::str(o, "id");
    m.fromUserId = jsonread::str(o, "fromUserId");
    m.fromUserName = jsonread::str(o, "fromUserName");
    m.text = jsonread::str(o, "text");
    m.sentAt = jsonread::localDate(jsonread::find(o, "sentAt"));
    m.editedAt = jsonread::localDate(jsonread::find(o, "editedAt"));
    m.readAt = jsonread::localDate(jsonread::find(o, "readAt"));
    m.attachmentId = jsonread::nonEmptyStr(o, "attachmentId");
    // The user ids are the keys of this object; its values are not looked at, so being listed is
    // enough to count as a reader.
    if (const Json *readBy = jsonread::find(o, "readBy"); readBy && readBy->is_object())
        for (auto it = readBy->begin(); it != readBy->end(); ++it)
            m.readBy.insert(jsonread::toQString(it.key()));
    return m;
}

// Either a read time or a reader other than the sender is enough. If readBy holds just the
// sender's own id, the message is still unread.
bool ChatMessage::isRead() const
{
    if (readAt)
        return true;
    return std::any_of(readBy.begin(), readBy.end(), [&](const QString &u) { return !sameUserId(u, fromUserId); });
}

// Editing is open for less than 24 hours, 86,400,000 ms: one millisecond short of that is allowed,
// exactly that is not. A message without text or without a known sending time cannot be edited.
bool ChatMessage::canEdit(const QDateTime &now) const
{
    return !text.isEmpty() && sentAt && sentAt->msecsTo(now) < 24LL * 3600 * 1000;
}

} // namespace tarvo
