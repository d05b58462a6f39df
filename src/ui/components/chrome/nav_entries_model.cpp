#include "ui/components/chrome/nav_entries_model.h"

namespace tarvo {

NavEntriesModel::NavEntriesModel(QObject *parent)
    : RecordListModel<NavEntry>(
          {field("key", &NavEntry::key), field("icon", &NavEntry::icon), field("labelKey", &NavEntry::labelKey),
           field("labelText", &NavEntry::labelText), field("route", &NavEntry::route),
           field("colorSlot", &NavEntry::colorSlot),
           {"entryColor", [](const NavEntry &e) { return e.color.isValid() ? QVariant(e.color) : QVariant(); }},
           {"hasColor", [](const NavEntry &e) { return QVariant(e.color.isValid()); }}, field("badge", &NavEntry::badge),
           field("entryVisible", &NavEntry::visible), field("title", &NavEntry::title)},
          parent)
{
}

int NavEntriesModel::indexOf(const QString &key) const
{
    const QList<NavEntry> &list = rows();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).key == key)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace tarvo
