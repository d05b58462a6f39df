#pragma once

// The crew tab of the modern layout: directors and writers as one list,
// one card per person (known by id, else by name) whose role lists every
// credit of that person once per line ("DIRECTOR; screenplay" becomes
// "Director" and "screenplay"). Pure.

#include "data/models/aggregated_item.h"
#include "data/models/item_records.h"

#include <QList>

#include <QString>
#include <QStringList>

namespace tarvo {

class AppLocalizations;

// One role text as display lines: split at ";" and ",", trimmed, empty
// parts dropped, a part of two or more characters in capitals rewritten
// with only its first letter in capitals.
QStringList normalizedCrewRoleLines(const QString &role);

// One person of a crew list and every role of theirs once, in order of
// first sight (a credit without a role of its own counts as "DIRECTOR" or
// "WRITER").
struct CrewCredit {
    ItemPerson person;
    QStringList roles;
    bool operator==(const CrewCredit &) const = default;
};
// What a director credited twice (by the same key) does: the later credit
// replaces the earlier one, or adds its role to it.
enum class RepeatedDirector { replaces, addsRole };
// Directors first, then the writers, one entry per key (the id, else the
// name; neither: left out) keeping its first place; a writer who is also a
// director adds the role.
QList<CrewCredit> crewCredits(const ItemPersonList &directors, const ItemPersonList &writers,
                              const AppLocalizations &l10n, RepeatedDirector repeated);

// Directors first, then the writers not already listed; a later director
// of the same key replaces the earlier one (keeping its place).
ItemPersonList modernCrewList(const ItemPersonList &directors, const ItemPersonList &writers,
                              const AppLocalizations &l10n);

// A collection's title in the crew tab: its directors and writers in the
// server's order, one person per key (the id, else the name; neither: not
// shown) with every role once ("DIRECTOR" without a role of its own).
ItemPersonList boxSetTitleCrew(const ItemPersonList &people, const AppLocalizations &l10n);
// A collection's title in the cast tab: its actors and guest stars, all of them.
ItemPersonList boxSetTitleCast(const ItemPersonList &people);
// A collection's children in the order of its play list (an entry of the
// child's id or of a series the child is); children not in it come last.
QList<AggregatedItem> inCollectionOrder(const QList<AggregatedItem> &children, const QList<AggregatedItem> &ordered);

} // namespace tarvo
