#pragma once

// The crew tab of the modern layout: directors and writers as one list,
// one card per person (known by id, else by name) whose role lists every
// credit of that person once per line ("DIRECTOR; screenplay" becomes
// "Director" and "screenplay"). Pure.

#include "data/models/item_records.h"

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

} // namespace tarvo
