/*
 * Puts the members of collections and box sets in order and sorts their people into roles. Box set
 * leaves are reduced to small index entries and sorted into a list of ids, while a collection's
 * children are sorted as whole items. Parts from the request service are filtered against the
 * owned ids, turned into items shaped like the server's, and can then be merged into the owned
 * list by date. The functions keep no state; only sortPlaylistIndex() changes its argument, the
 * others return new values.
 */
#include "data/viewmodels/detail_collections.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace tarvo {

namespace {

// Gives a bare year a date that can be compared with premiere dates: 1999 becomes 1 January 1999,
// 00:00 local time, so it sorts before every later premiere of that year.
std::optional<QDateTime> januaryFirst(std::optional<std::int64_t> year)
{
    if (!year)
        return std::nullopt;
    return QDateTime(QDate(int(*year), 1, 1), QTime(0, 0), Qt::LocalTime);
}

// Reduces the comparison to -1, 0 or 1; names differing only in case count as equal.
int compareText(const QString &a, const QString &b)
{
    const int c = a.toLower().compare(b.toLower());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The decimal text of the id is both the new item's id and the key looked up among the owned ids,
// so the two must be written the same way.
QString partId(const SeerrDiscoverItem &part) { return QString::number(part.id); }

Json textOrNull(const std::optional<QString> &text) { return text ? Json(text->toStdString()) : Json(); }

} // namespace

PlaylistItemIndexEntry PlaylistItemIndexEntry::fromItem(const AggregatedItem &item)
{
    return {item.id(), jsonread::str(item.raw("Name")), jsonread::localDate(item.raw("PremiereDate")),
            jsonread::toInt(item.raw("ProductionYear"))};
}

std::optional<QDateTime> PlaylistItemIndexEntry::releaseDate() const
{
    return premiereDate ? premiereDate : januaryFirst(productionYear);
}

// With one date missing, the dated entry comes first; with both missing, the names decide. A
// premiere in May 2001 thus follows an entry that has only the year 2001, as that one counts as 1
// January.
int PlaylistItemIndexEntry::compareReleaseAscending(const PlaylistItemIndexEntry &a, const PlaylistItemIndexEntry &b)
{
    const auto da = a.releaseDate();
    const auto db = b.releaseDate();
    if (da || db) {
        if (!da)
            return 1;
        if (!db)
            return -1;
        if (*da != *db)
            return *da < *db ? -1 : 1;
    }
    return compareText(a.name, b.name);
}

// The sorts are stable, so entries that compare equal keep their given order. The custom option
// leaves the entries alone and returns their ids as they stand.
QStringList sortPlaylistIndex(std::vector<PlaylistItemIndexEntry> &entries, CollectionSortOption option)
{
    switch (option) {
    case CollectionSortOption::alphabetical:
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto &a, const auto &b) { return a.name.toLower() < b.name.toLower(); });
        break;
    case CollectionSortOption::releaseAscending:
        std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
            return PlaylistItemIndexEntry::compareReleaseAscending(a, b) < 0;
        });
        break;
    case CollectionSortOption::releaseDescending:
        std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
            // Swapping the arguments reverses the whole comparison, not just the dates: undated
            // entries come first, and equal dates run from Z to A.
            return PlaylistItemIndexEntry::compareReleaseAscending(b, a) < 0;
        });
        break;
    case CollectionSortOption::custom:
        break;
    }
    QStringList ids;
    ids.reserve(qsizetype(entries.size()));
    for (const auto &e : entries)
        ids.append(e.id);
    return ids;
}

std::optional<QDateTime> releaseDateOf(const AggregatedItem &item)
{
    if (auto date = jsonread::localDate(item.raw("PremiereDate")))
        return date;
    return januaryFirst(jsonread::toInt(item.raw("ProductionYear")));
}

QList<AggregatedItem> sortCollectionByReleaseOrder(const QList<AggregatedItem> &items)
{
    QList<AggregatedItem> out = items;
    // Each key is compared only when the earlier ones tie, and an item that has a key precedes one
    // that lacks it. Unlike releaseDateOf(), a year does not stand in for a date: an item with
    // only the year 1990 comes after one with a premiere date in 2005.
    std::stable_sort(out.begin(), out.end(), [](const AggregatedItem &a, const AggregatedItem &b) {
        const auto da = jsonread::localDate(a.raw("PremiereDate"));
        const auto db = jsonread::localDate(b.raw("PremiereDate"));
        if (da && db && *da != *db)
            return *da < *db;
        if (bool(da) != bool(db))
            return bool(da);
        const auto ya = jsonread::toInt(a.raw("ProductionYear"));
        const auto yb = jsonread::toInt(b.raw("ProductionYear"));
        if (ya && yb && *ya != *yb)
            return *ya < *yb;
        if (bool(ya) != bool(yb))
            return bool(ya);
        return compareText(jsonread::str(a.raw("Name")), jsonread::str(b.raw("Name"))) < 0;
    });
    return out;
}

// Expects the owned items in release order, since the search stops at the first later date. Owned
// 2001 and 2005 with a missing 2003 gives 2001, 2003, 2005. Items already inserted take part in
// the search for the next one.
QList<AggregatedItem> mergeMissingByReleaseOrder(const QList<AggregatedItem> &owned, const QList<AggregatedItem> &missing)
{
    if (missing.isEmpty())
        return owned;
    QList<AggregatedItem> out = owned;
    for (const AggregatedItem &item : missing) {
        const auto date = releaseDateOf(item);
        // The end is the default place, used for an undated item or when nothing is later. The
        // strict comparison below puts an item after those of the same date, and undated entries
        // are passed over.
        qsizetype at = out.size();
        if (date) {
            for (qsizetype i = 0; i < out.size(); ++i) {
                const auto other = releaseDateOf(out.at(i));
                if (other && *other > *date) {
                    at = i;
                    break;
                }
            }
        }
        out.insert(at, item);
    }
    return out;
}

AggregatedItem missingCollectionItem(const SeerrDiscoverItem &part)
{
    const QString id = partId(part);
    const QString name = part.title ? *part.title : part.name.value_or(QString());
    // Stays null unless the first four characters of the release date form a number: "2014-05-01"
    // gives 2014, an empty date gives a null "ProductionYear".
    Json year;
    if (part.releaseDate && part.releaseDate->size() >= 4) {
        bool ok = false;
        const int y = part.releaseDate->left(4).toInt(&ok);
        if (ok)
            year = y;
    }
    const std::optional<qint64> status = part.mediaInfo ? part.mediaInfo->status : std::nullopt;
    Json raw = Json::object();
    raw["Id"] = id.toStdString();
    raw["Name"] = name.toStdString();
    raw["Type"] = "Movie";
    raw["Overview"] = textOrNull(part.overview);
    raw["PosterPath"] = textOrNull(part.posterPath);
    raw["BackdropPath"] = textOrNull(part.backdropPath);
    raw["PremiereDate"] = textOrNull(part.releaseDate);
    raw["ProductionYear"] = year;
    raw["SeerrMediaType"] = "movie";
    raw["SeerrStatus"] = status ? Json(*status) : Json();
    // The nested braces make an object: nlohmann::json reads a list of pairs that begin with a
    // string as keys and values.
    raw["ProviderIds"] = Json{{"Tmdb", id.toStdString()}};
    return AggregatedItem(id, QStringLiteral("seerr"), std::move(raw));
}

QList<AggregatedItem> seerrMissingCollectionItems(bool blockNsfw, const QSet<QString> &ownedTmdbIds,
                                                  const std::vector<SeerrDiscoverItem> &parts)
{
    QList<AggregatedItem> out;
    for (const SeerrDiscoverItem &part : parts) {
        if (ownedTmdbIds.contains(partId(part)))
            continue;
        if (blockNsfw && part.adult)
            continue;
        out.append(missingCollectionItem(part));
    }
    return out;
}

// Two passes are needed because an actor's entry may stand before the same person's directing or
// writing entry; the names of both roles must be complete before any actor is judged. Someone who
// directed and wrote appears in both of those lists.
PeopleByRole splitPeople(const Json &rawItem)
{
    PeopleByRole out;
    const ItemPersonList people = itemrecords::people(jsonread::find(rawItem, "People"));
    QSet<QString> directorNames;
    QSet<QString> writerNames;
    for (const ItemPerson &p : people) {
        if (p.type == u"Director") {
            out.directors.push_back(p);
            directorNames.insert(p.name);
        } else if (p.type == u"Writer") {
            out.writers.push_back(p);
            writerNames.insert(p.name);
        }
    }
    for (const ItemPerson &p : people) {
        if (p.type != u"Actor" && p.type != u"GuestStar")
            continue;
        if (!directorNames.contains(p.name) && !writerNames.contains(p.name))
            out.actors.push_back(p);
    }
    return out;
}

// All children are searched for directors and writers before any actor is taken, so someone who
// acts in the first film and directs only the third is listed as a director alone. Names are the
// identity here, and the record kept is the first one met in that role.
PeopleByRole gatherBoxSetPeople(const QList<AggregatedItem> &children)
{
    PeopleByRole out;
    QSet<QString> directors;
    QSet<QString> writers;
    QSet<QString> actors;
    // A person without a name is left out.
    for (const AggregatedItem &child : children) {
        for (const ItemPerson &p : child.people()) {
            if (p.name.isEmpty())
                continue;
            if (p.type == u"Director" && !directors.contains(p.name)) {
                directors.insert(p.name);
                out.directors.push_back(p);
            } else if (p.type == u"Writer" && !writers.contains(p.name)) {
                writers.insert(p.name);
                out.writers.push_back(p);
            }
        }
    }
    for (const AggregatedItem &child : children) {
        for (const ItemPerson &p : child.people()) {
            if (p.name.isEmpty() || (p.type != u"Actor" && p.type != u"GuestStar"))
                continue;
            if (directors.contains(p.name) || writers.contains(p.name) || actors.contains(p.name))
                continue;
            actors.insert(p.name);
            out.actors.push_back(p);
        }
    }
    return out;
}

} // namespace tarvo
