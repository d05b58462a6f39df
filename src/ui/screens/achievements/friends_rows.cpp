/*
 * Builds the list models and rows that the social pages share, turning users and friends into
 * plain display values. The models are created with the caller as parent, so the screen models
 * keep bare pointers and delete nothing.
 */
#include "ui/screens/achievements/friends_rows.h"

#include "data/models/social_models.h"
#include "l10n/app_localizations.h"
#include "ui/components/achievements/achievement_rules.h"

namespace tarvo {

RecordListModel<SocialPersonRow> *makeSocialPersonRows(QObject *parent)
{
    using M = RecordListModel<SocialPersonRow>;
    return new M({M::field("userId", &SocialPersonRow::userId), M::field("userName", &SocialPersonRow::userName)},
                 parent);
}

RecordListModel<FriendRow> *makeFriendRows(QObject *parent)
{
    using M = RecordListModel<FriendRow>;
    return new M({M::field("userId", &FriendRow::userId), M::field("userName", &FriendRow::userName),
                  M::field("online", &FriendRow::online), M::field("status", &FriendRow::status),
                  M::field("badgeIcons", &FriendRow::badgeIcons), M::field("badgeRarities", &FriendRow::badgeRarities)},
                 parent);
}

// Keeps order and duplicates; an empty input gives an empty list.
QList<SocialPersonRow> socialPersonRows(const std::vector<SocialUser> &users)
{
    QList<SocialPersonRow> rows;
    rows.reserve(qsizetype(users.size()));
    for (const SocialUser &user : users)
        rows.append({user.userId, user.userName});
    return rows;
}

FriendRow friendRow(const Friend &person, const QDateTime &now, const AppLocalizations &l10n)
{
    // The braces fill FriendRow in declaration order, so a field moved or inserted in the struct
    // must be moved here too.
    FriendRow row{person.userId, person.userName, person.online, achievement_rules::friendStatus(person, now, l10n), {}, {}};
    // The plugin's icon names: the tile looks each up in the icon table.
    for (const AchievementBadge &badge : person.equipped) {
        // Tested before appending: five equipped badges give three entries, two give two. Icons
        // and rarities grow together, so one index means the same badge in both.
        if (row.badgeIcons.size() == 3)
            break;
        row.badgeIcons.append(badge.icon);
        row.badgeRarities.append(badge.rarity);
    }
    return row;
}

} // namespace tarvo
