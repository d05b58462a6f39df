/*
 * Sorts the items of a playlist browse by category and decides which of them show. The learnt
 * categories feed categoryOf, which both visible and grouped ask, so a playlist is hidden and
 * grouped under the same name. grouped doesn't look at the shown categories and expects a list
 * that visible has already narrowed.
 */
#include "data/viewmodels/library_playlist_categories.h"

namespace tarvo {

const QStringList &LibraryPlaylistCategories::all()
{
    static const QStringList categories{QStringLiteral("Video"), QStringLiteral("MusicVideo"),
                                        QStringLiteral("Audio"), QStringLiteral("AudioBook"),
                                        QStringLiteral("Book"),  QStringLiteral("Photo"),
                                        QStringLiteral("Mixed")};
    return categories;
}

LibraryPlaylistCategories::LibraryPlaylistCategories()
    : m_shown(all())
{
}

QString LibraryPlaylistCategories::categoryOf(const AggregatedItem &item) const
{
    // An item that isn't a playlist falls back to "Mixed" as well when nothing was learnt for it.
    return m_categories.value(item.id(), QStringLiteral("Mixed"));
}

AggregatedItemList LibraryPlaylistCategories::visible(const AggregatedItemList &items) const
{
    AggregatedItemList out;
    for (const AggregatedItem &item : items) {
        if (item.rawType() != "Playlist" || m_shown.contains(categoryOf(item)))
            out.push_back(item);
    }
    return out;
}

QList<LibraryCategory> LibraryPlaylistCategories::grouped(const AggregatedItemList &visibleItems) const
{
    QStringList order = all();
    QHash<QString, AggregatedItemList> byCategory;
    for (const AggregatedItem &item : visibleItems) {
        const QString category = categoryOf(item);
        // A category outside the fixed list gets a section after the fixed ones, in order of first
        // appearance.
        if (!order.contains(category))
            order << category;
        byCategory[category].push_back(item);
    }
    QList<LibraryCategory> out;
    for (const QString &category : order) {
        if (byCategory.contains(category))
            out.append({category, byCategory.value(category)});
    }
    return out;
}

bool LibraryPlaylistCategories::toggleShown(const QString &category)
{
    if (m_shown.contains(category)) {
        if (m_shown.size() == 1)
            return false;
        m_shown.removeAll(category);
    } else {
        // A category shown again goes to the end, so m_shown doesn't keep the order of all().
        m_shown.append(category);
    }
    return true;
}

bool LibraryPlaylistCategories::setInSections(bool on)
{
    if (on == m_inSections)
        return false;
    m_inSections = on;
    return true;
}

} // namespace tarvo
