#include "ui/components/chrome/nav_entries_model.h"

namespace tarvo {

NavEntriesModel::NavEntriesModel(QObject *parent)
    : RecordListModel<NavEntry>(
          {field("key", &NavEntry::key), field("icon", &NavEntry::icon), field("labelKey", &NavEntry::labelKey),
           field("labelText", &NavEntry::labelText), field("route", &NavEntry::route),
           field("colorSlot", &NavEntry::colorSlot),
           // Always a colour (transparent for none): a delegate that read
           // whether there is one apart from the colour itself could read
           // the two in the middle of a change of look, one of them stale.
           {"entryColor", [](const NavEntry &e) { return QVariant(e.color.isValid() ? e.color : QColor(Qt::transparent)); }},
           field("badge", &NavEntry::badge),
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
