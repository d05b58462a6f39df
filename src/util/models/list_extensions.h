#pragma once

// Lists of entries that are switched on or off (a member `enabled`) and kept
// with the switched-on ones first.

#include <QList>

#include <algorithm>

namespace tarvo {

// The entries that are enabled, then the others, each group in its previous
// order; the list itself is not changed.
template <class T>
QList<T> sortedEnabledAboveDisabled(const QList<T> &entries)
{
    QList<T> out = entries;
    std::stable_partition(out.begin(), out.end(), [](const T &entry) { return entry.enabled; });
    return out;
}

// Switches the entry at `index` and regroups the list; answers where the
// focus goes: the row above when the switched entry kept its place (and is
// not the first), else the row now at its former place. -1 for an index
// outside the list.
template <class T>
int toggleAndRegroup(QList<T> &entries, int index)
{
    if (index < 0 || index >= entries.size())
        return -1;
    QList<int> positions;
    for (int i = 0; i < entries.size(); ++i)
        positions.append(i);
    entries[index].enabled = !entries.at(index).enabled;
    std::stable_partition(positions.begin(), positions.end(), [&entries](int i) { return entries.at(i).enabled; });
    QList<T> regrouped;
    for (int i : positions)
        regrouped.append(entries.at(i));
    entries = regrouped;
    const int now = int(positions.indexOf(index));
    return now == index && index > 0 ? index - 1 : index;
}

} // namespace tarvo
