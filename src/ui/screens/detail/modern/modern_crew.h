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
