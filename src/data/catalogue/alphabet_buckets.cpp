/*
 * Files items under the letters of an alphabet bar by their sort key and picks the libraries shown
 * in the navigation.
 */
#include "data/catalogue/alphabet_buckets.h"

#include "data/tracks/language_utils.h"

#include <nlohmann/json.hpp>

namespace tarvo {

QString alphabetSortKey(const AggregatedItem &item)
{
    const Json *sortName = item.raw("SortName");
    const QString base = jsonread::isNullish(sortName) ? item.name() : *jsonread::text(sortName, "SortName");
    // Upper case here lets matchesAlphabetBucket test for A to Z alone.
    return foldAccents(base.trimmed()).toUpper();
}

bool matchesAlphabetBucket(const AggregatedItem &item, const QString &letter)
{
    const QString key = alphabetSortKey(item);
    // An item without a key belongs to no bucket, not even "#", which takes keys such as "1984".
    if (key.isEmpty())
        return false;
    const QChar first = key.at(0);
    const bool isLatinLetter = first >= QLatin1Char('A') && first <= QLatin1Char('Z');
    if (letter == QLatin1String("#"))
        return !isLatinLetter;
    return key.startsWith(letter.toUpper());
}

bool isLiveTvLibrary(const AggregatedLibrary &library) { return library.collectionType.toLower() == QLatin1String("livetv"); }

std::vector<AggregatedLibrary> librariesForNav(const std::vector<AggregatedLibrary> &libraries, bool liveTvButtonShown, bool kidsMode)
{
    // Live TV stays listed only outside kids mode and without its own button.
    if (!liveTvButtonShown && !kidsMode)
        return libraries;
    std::vector<AggregatedLibrary> out;
    for (const auto &l : libraries)
        if (!isLiveTvLibrary(l))
            out.push_back(l);
    return out;
}

} // namespace tarvo
