#pragma once

// The categories of a playlist browse: each playlist's category ("Video",
// "MusicVideo", "Audio", "AudioBook", "Book", "Photo", "Mixed") as the
// loading learnt it, the categories shown (never none) and whether the grid
// shows them in sections.

#include "data/models/aggregated_item.h"
#include "data/viewmodels/library_query.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace tarvo {

class LibraryPlaylistCategories {
public:
    // Every category, in the order the sections show them.
    static const QStringList &all();

    LibraryPlaylistCategories();

    void forget() { m_categories.clear(); }
    void learn(const QHash<QString, QString> &categories) { m_categories.insert(categories); }
    // "Mixed" for a playlist whose category is not known.
    QString categoryOf(const AggregatedItem &item) const;
    // The items without the playlists of a hidden category.
    AggregatedItemList visible(const AggregatedItemList &items) const;
    // The items by category, in the fixed order; empty categories left out.
    QList<LibraryCategory> grouped(const AggregatedItemList &visibleItems) const;
    QStringList shown() const { return m_shown; }
    // Hides a shown category (never the last one) or shows a hidden one;
    // false when nothing changed.
    bool toggleShown(const QString &category);
    bool inSections() const { return m_inSections; }
    // False when nothing changed.
    bool setInSections(bool on);

private:
    QHash<QString, QString> m_categories;
    QStringList m_shown;
    bool m_inSections = true;
};

} // namespace tarvo
