#pragma once

// What the chats list, the person picker, the new group and the group
// details decide from the plugin's records without a window: who may be
// picked, who may act on whom in a group, the role and name shown for a
// member, the choices offered for a member, and the title a new group's
// chat opens with.

#include "data/models/social_models.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class AppLocalizations;
class MediaServerClient;

namespace chats_rules {

// The friends (id and name, in the friends list's order) whose id is none of
// `excludedIds`; none loaded gives none.
std::vector<SocialUser> friendCandidates(const std::optional<FriendsList> &friends, const QStringList &excludedIds = {});

// Whether the current user `me` may act on `member`: never on themselves or
// the owner, only as an admin, and on another admin only as the owner.
bool canManage(const ChatConversation &conversation, const QString &me, const QString &member);

// "Owner" for the creator, "Admin" for any other admin, else empty.
QString roleLabel(const ChatConversation &conversation, const QString &member, const AppLocalizations &l10n);

enum class MemberChoice { promote, demote, remove };
// Make admin (not an admin yet), Remove admin (an admin, and `me` owns the
// group), Remove from group (always), in that order.
std::vector<MemberChoice> memberChoices(const ChatConversation &conversation, const QString &me, const QString &member);
QString memberChoiceLabel(MemberChoice choice, const AppLocalizations &l10n);

// A name the service knows for a user id, none when it knows none.
using KnownName = std::function<std::optional<QString>(const QString &userId)>;

// "You" for `me`; else the name the service knows; else the user
// directory's name of the same user; else the id itself.
QString memberName(const QString &member, const QString &me, const KnownName &known,
                   const QHash<QString, QString> &directory, const AppLocalizations &l10n);

// Whether a participant other than `me` has no name the service knows, so
// that the server's user directory is worth reading.
bool needsDirectory(const ChatConversation &conversation, const QString &me, const KnownName &known);

// The directory as an id-to-name map; a later duplicate id replaces an earlier one.
QHash<QString, QString> directoryNames(const std::vector<SocialUser> &users);

// The title a new group's chat opens with: the plugin's title when it gave
// one, else the names of the selected friends in the friends list's order,
// joined with ", ".
QString newGroupChatTitle(const ChatConversation &created, const QStringList &selectedIds,
                          const std::optional<FriendsList> &friends);

// The group name as sent: trimmed, none when nothing is left.
std::optional<QString> groupTitleToSend(const QString &typed);

// The user's picture on the signed-in server, empty without a client.
QString userImageUrl(const std::shared_ptr<MediaServerClient> &client, const QString &userId);

// The client's user id, empty without a client or id.
QString currentUserId(const std::shared_ptr<MediaServerClient> &client);

} // namespace chats_rules
} // namespace tarvo
