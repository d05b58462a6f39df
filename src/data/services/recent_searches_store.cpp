/*
 * Reads and rewrites one string list in the preference store. add() builds the new list from
 * recent(), so whatever is stored is trimmed, freed of repeats and cut to the limit again on the
 * way through.
 */
#include "data/services/recent_searches_store.h"

#include <typed_preference_store/preference_store.h>

#include <QSet>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRecentSearches, "tarvotv.data.search")

namespace tarvo {

RecentSearchesStore::RecentSearchesStore(PreferenceStore &store)
    : m_store(store)
{
}

QStringList RecentSearchesStore::recent() const
{
    QStringList stored;
    try {
        stored = m_store.getStringList(preferenceKey()).value_or(QStringList());
    } catch (const PreferenceKindError &error) {
        // Reads as no searches; the next add replaces it.
        qCDebug(lcRecentSearches) << "stored searches of another kind:" << error.what();
    }
    QStringList kept;
    QSet<QString> seen;
    for (const QString &entry : stored) {
        const QString text = entry.trimmed();
        // The first spelling wins, which is the newest one because the list runs from newest to
        // oldest.
        if (text.isEmpty() || seen.contains(text.toLower()))
            continue;
        seen.insert(text.toLower());
        kept << text;
        if (kept.size() == kMaxEntries)
            break;
    }
    return kept;
}

QCoro::Task<void> RecentSearchesStore::add(QString text)
{
    text = text.trimmed();
    if (text.isEmpty())
        co_return;
    QStringList entries{text};
    QSet<QString> seen{text.toLower()};
    // With "Alien" and "Dune" stored, adding " dune " writes "dune", "Alien"; with twelve others
    // stored, the oldest falls out.
    for (const QString &older : recent()) {
        if (entries.size() == kMaxEntries)
            break;
        if (seen.contains(older.toLower()))
            continue;
        seen.insert(older.toLower());
        entries << older;
    }
    co_await m_store.setStringList(preferenceKey(), entries);
}

} // namespace tarvo
