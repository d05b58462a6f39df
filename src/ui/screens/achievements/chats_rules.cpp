/*
 * Answers questions about friends, group members and names purely from its arguments, keeping no
 * state of its own. User ids are compared through sameUserId() instead of plain string equality,
 * and missing input such as an unloaded friends list or an absent client leads to an empty result,
 * not an error.
 */
#include "ui/screens/achievements/chats_rules.h"

#include "l10n/app_localizations.h"

#include <server_core/api/image_api.h>
#include <server_core/media_server_client.h>

#include <algorithm>

namespace tarvo::chats_rules {

namespace {

bool listed(const QStringList &ids, const QString &id)
{
    return std::any_of(ids.begin(), ids.end(), [&id](const QString &other) { return sameUserId(other, id); });
}

} // namespace

std::vector<SocialUser> friendCandidates(const std::optional<FriendsList> &friends, const QStringList &excludedIds)
{
    std::vector<SocialUser> out;
    if (!friends)
        return out;
    for (const Friend &person : friends->friends) {
        if (!listed(excludedIds, person.userId))
            out.push_back({person.userId, person.userName});
    }
    return out;
}

bool canManage(const ChatConversation &conversation, const QString &me, const QString &member)
{
    // The order matters: the user themselves, then their own rights, then the owner, then other
    // admins. With owner O, admins A and B and member C, A may act on C but not on B or O, while O
    // may act on both A and C. O gets that far only if isAdmin() also holds for the owner.
    if (sameUserId(member, me))
        return false;
    if (!conversation.isAdmin(me))
        return false;
    if (conversation.isOwner(member))
        return false;
    if (conversation.isAdmin(member))
        return conversation.isOwner(me);
    return true;
}

QString roleLabel(const ChatConversation &conversation, const QString &member, const AppLocalizations &l10n)
{
    // The owner is tested first, so an owner who also counts as an admin isn't labelled as one.
    if (conversation.isOwner(member))
        return l10n.chatOwner();
    if (conversation.isAdmin(member))
        return l10n.chatAdmin();
    return {};
}

std::vector<MemberChoice> memberChoices(const ChatConversation &conversation, const QString &me, const QString &member)
{
    std::vector<MemberChoice> out;
    // The caller has to ask canManage() first: this function doesn't, and offers removal even when
    // `me` has no rights.
    if (!conversation.isAdmin(member))
        out.push_back(MemberChoice::promote);
    else if (conversation.isOwner(me))
        out.push_back(MemberChoice::demote);
    out.push_back(MemberChoice::remove);
    return out;
}

QString memberChoiceLabel(MemberChoice choice, const AppLocalizations &l10n)
{
    switch (choice) {
    case MemberChoice::promote:
        return l10n.chatMakeAdmin();
    case MemberChoice::demote:
        return l10n.chatRemoveAdmin();
    case MemberChoice::remove:
        // Leaves the switch so that the final return serves both this case and any value outside
        // the enum.
        break;
    }
    return l10n.chatRemoveMember();
}

QString memberName(const QString &member, const QString &me, const KnownName &known,
                   const QHash<QString, QString> &directory, const AppLocalizations &l10n)
{
    if (!me.isEmpty() && sameUserId(member, me))
        return l10n.chatYou();
    // An empty function is allowed and simply skips this step.
    if (known) {
        if (const std::optional<QString> name = known(member))
            return *name;
    }
    // Scans instead of looking the key up, because a hash lookup would miss an id that
    // sameUserId() accepts but that is written differently.
    for (auto it = directory.constBegin(); it != directory.constEnd(); ++it) {
        if (sameUserId(it.key(), member))
            return it.value();
    }
    return member;
}

bool needsDirectory(const ChatConversation &conversation, const QString &me, const KnownName &known)
{
    return std::any_of(conversation.participantIds.begin(), conversation.participantIds.end(), [&](const QString &id) {
        // Without a lookup function, any participant other than `me` is enough to give true.
        return !sameUserId(id, me) && !(known && known(id));
    });
}

QHash<QString, QString> directoryNames(const std::vector<SocialUser> &users)
{
    QHash<QString, QString> out;
    for (const SocialUser &user : users)
        out.insert(user.userId, user.userName);
    return out;
}

QString newGroupChatTitle(const ChatConversation &created, const QStringList &selectedIds,
                          const std::optional<FriendsList> &friends)
{
    // A title that is present but empty is returned as it is; the friends' names are used only
    // when there is none.
    if (created.title)
        return *created.title;
    QStringList names;
    if (friends) {
        for (const Friend &person : friends->friends) {
            if (listed(selectedIds, person.userId))
                names.append(person.userName);
        }
    }
    return names.join(QStringLiteral(", "));
}

std::optional<QString> groupTitleToSend(const QString &typed)
{
    // "  Film night " is sent as "Film night", and three spaces give none.
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

QString userImageUrl(const std::shared_ptr<MediaServerClient> &client, const QString &userId)
{
    if (!client || userId.isEmpty())
        return {};
    return client->imageApi().getUserImageUrl(userId);
}

QString currentUserId(const std::shared_ptr<MediaServerClient> &client)
{
    return client ? client->userId().value_or(QString()) : QString();
}

} // namespace tarvo::chats_rules
