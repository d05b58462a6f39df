#pragma once

// The rows the friends, requests, find-people and privacy pages list.

#include "util/models/record_list_model.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace tarvo {

class AppLocalizations;
struct Friend;
struct SocialUser;

struct SocialPersonRow {
    QString userId;
    QString userName;
    bool operator==(const SocialPersonRow &) const = default;
};

struct FriendRow {
    QString userId;
    QString userName;
    bool online = false;
    QString status;
    // The first three equipped badges' icon names and rarities.
    QStringList badgeIcons;
    QStringList badgeRarities;
    bool operator==(const FriendRow &) const = default;
};

RecordListModel<SocialPersonRow> *makeSocialPersonRows(QObject *parent);
RecordListModel<FriendRow> *makeFriendRows(QObject *parent);
QList<SocialPersonRow> socialPersonRows(const std::vector<SocialUser> &users);
FriendRow friendRow(const Friend &person, const QDateTime &now, const AppLocalizations &l10n);

} // namespace tarvo
