#include "ui/components/chrome/nav_entries_model.h"

namespace tarvo {

int NavEntriesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant NavEntriesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const NavEntry &e = m_entries.at(index.row());
    switch (role) {
    case KeyRole: return e.key;
    case IconRole: return e.icon;
    case LabelKeyRole: return e.labelKey;
    case LabelTextRole: return e.labelText;
    case RouteRole: return e.route;
    case ColorSlotRole: return e.colorSlot;
    case ColorRole: return e.color.isValid() ? QVariant(e.color) : QVariant();
    case HasColorRole: return e.color.isValid();
    case BadgeRole: return e.badge;
    case EntryVisibleRole: return e.visible;
    case TitleRole: return e.title;
    default: return {};
    }
}

QHash<int, QByteArray> NavEntriesModel::roleNames() const
{
    return {{KeyRole, "key"}, {IconRole, "icon"}, {LabelKeyRole, "labelKey"}, {LabelTextRole, "labelText"},
            {RouteRole, "route"}, {ColorSlotRole, "colorSlot"}, {ColorRole, "entryColor"},
            {HasColorRole, "hasColor"}, {BadgeRole, "badge"}, {EntryVisibleRole, "entryVisible"},
            {TitleRole, "title"}};
}

static bool sameNavEntries(const QList<NavEntry> &a, const QList<NavEntry> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const NavEntry &x = a.at(i);
        const NavEntry &y = b.at(i);
        if (x.key != y.key || x.labelText != y.labelText || x.title != y.title || x.colorSlot != y.colorSlot || x.color != y.color
            || x.badge != y.badge || x.visible != y.visible)
            return false;
    }
    return true;
}

void NavEntriesModel::setEntries(const QList<NavEntry> &entries)
{
    if (sameNavEntries(entries, m_entries))
        return;
    const bool countChange = entries.size() != m_entries.size();
    beginResetModel();
    m_entries = entries;
    endResetModel();
    if (countChange)
        emit countChanged();
}

int NavEntriesModel::indexOf(const QString &key) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).key == key)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace tarvo
