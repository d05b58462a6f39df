#pragma once

// The entries of a saved row's, a header's or a theme's menu, as
// SavedMediaMenu.qml reads them (the downloads screens and the theme store).

#include "util/models/record_list_model.h"

#include <QString>

class QObject;

namespace tarvo {

// One entry of a menu; kind is the screen's own action number.
struct SavedMenuEntry {
    int kind = 0;
    QString icon;
    QString label;
    bool destructive = false;
    bool checked = false;
    bool operator==(const SavedMenuEntry &) const = default;
};
// One entry of a screen's action `kind` (an action number of its own).
inline SavedMenuEntry menuEntry(int kind, const QString &icon, const QString &label, bool destructive = false)
{
    SavedMenuEntry entry;
    entry.kind = kind;
    entry.icon = icon;
    entry.label = label;
    entry.destructive = destructive;
    return entry;
}
// The list model of a menu's entries.
RecordListModel<SavedMenuEntry> *makeMenuEntriesModel(QObject *parent);

} // namespace tarvo
