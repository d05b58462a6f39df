/*
 * Plain value types for users, privacy flags, friends and chat, built from JSON by static fromJson
 * functions. They nest by value, so copying a FriendsList also copies its friends with their
 * badges and media, and no copy shares later changes to another's fields. Times and media that may
 * be missing are optionals, which a caller must test before reading. User ids stay strings, and
 * sameUserId is the comparison to use where two spellings of one id can meet.
 */
#pragma once

#include "data/models/achievement_models.h"

#include <QDateTime>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tarvo {

// Two user ids name the same user when they agree without dashes and case.
bool sameUserId(const QString &a, const QString &b);

struct SocialUser {
    QString userId;
    QString userName;
    static SocialUser fromJson(const Json &o);
};

struct SocialPrivacy {
    bool appearOffline = false;
    bool hideNowPlaying = false;
    bool hideLastWatched = false;
    bool messageNotifications = true;
    static SocialPrivacy fromJson(const Json &o);
    struct Changes {
        // An optional flag tells "set to false" apart from "not given", which a plain bool could
        // not.
        std::optional<bool> appearOffline, hideNowPlaying, hideLastWatched, messageNotifications;
    };
    SocialPrivacy copyWith(const Changes &c) const;
    // The user's whole preferences object with the four flags set; other keys survive.
    Json applyTo(const Json &object) const;
};

struct FriendMedia {
    QString id;
    QString name;
    std::optional<QString> seriesName;
    static FriendMedia fromJson(const Json &o);
    // Takes a pointer, so a lookup that may have found nothing can be passed straight in, and the
    // result can be empty.
    static std::optional<FriendMedia> maybe(const Json *value);
};

struct Friend {
    QString userId;
    QString userName;
    bool online = false;
    std::optional<QDateTime> lastSeen;
    std::vector<AchievementBadge> equipped;
    std::optional<FriendMedia> nowPlaying;
    std::optional<FriendMedia> lastWatched;
    static Friend fromJson(const Json &o);
};

struct FriendsList {
    std::vector<Friend> friends;
    std::vector<SocialUser> incoming;
    std::vector<SocialUser> outgoing;
    bool simpleMode = false;
    static FriendsList fromJson(const Json &o);
    bool isPending(const QString &userId) const;
    bool isFriend(const QString &userId) const;
};

struct ChatThread {
    QString conversationId;
    bool isGroup = false;
    QString otherUserName;
    QString otherUserId;
    std::vector<SocialUser> participants;
    QString lastMessage;
    bool lastFromMe = false;
    std::optional<QDateTime> lastAt;
    std::int64_t unreadCount = 0;
    bool hasAttachment = false;
    static ChatThread fromJson(const Json &o);
    bool lastIsPhoto() const;
};

struct ChatConversation {
    QString id;
    QString createdByUserId;
    std::optional<QString> title;
    QStringList participantIds;
    QStringList adminIds;
    static ChatConversation fromJson(const Json &o);
    bool isOwner(const QString &userId) const;
    bool isAdmin(const QString &userId) const;
};

struct ChatMessage {
    QString id;
    QString fromUserId;
    QString fromUserName;
    QString text;
    std::optional<QDateTime> sentAt;
    std::optional<QDateTime> editedAt;
    std::optional<QDateTime> readAt;
    std::optional<QString> attachmentId;
    // QSet matches exact strings, so contains() misses an id whose dashes or case differ from the
    // stored one.
    QSet<QString> readBy;
    static ChatMessage fromJson(const Json &o);
    bool isRead() const;
    // `now`: the Clock's wall time (less than 24 hours after the sent time).
    bool canEdit(const QDateTime &now) const;
};

} // namespace tarvo

// Lets QVariant carry a ChatThread; the macro must stand outside the namespace and name the type
// in full.
Q_DECLARE_METATYPE(tarvo::ChatThread)
