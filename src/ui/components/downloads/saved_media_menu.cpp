/*
 * Builds the list model for menu entries, exposing five entry fields as roles; the given parent
 * owns it, so a null parent leaves deletion to the caller.
 */
#include "ui/components/downloads/saved_media_menu.h"

namespace tarvo {

RecordListModel<SavedMenuEntry> *makeMenuEntriesModel(QObject *parent)
{
    using M = RecordListModel<SavedMenuEntry>;
    return new M({M::field("kind", &SavedMenuEntry::kind), M::field("icon", &SavedMenuEntry::icon),
                  M::field("label", &SavedMenuEntry::label), M::field("destructive", &SavedMenuEntry::destructive),
                  M::field("checked", &SavedMenuEntry::checked)},
                 parent);
}

} // namespace tarvo
