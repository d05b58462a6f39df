/*
 * Decides which items a viewer may see by comparing age ratings on one numeric severity scale. A
 * rating text is upper-cased and trimmed, then turned into a severity by table, by known fragments
 * or by its first number. A ParentalFilter holds the blocked texts and the lowest known severity
 * among them, so it also blocks stricter ratings that were not listed. The list functions apply
 * such a filter to items, and the last blocked-ratings text is cached with its filter to avoid
 * parsing it again.
 */
#include "data/catalogue/parental_filter.h"

#include "preference/user_preferences.h"

#include <nlohmann/json.hpp>

#include <QHash>
#include <QHashFunctions>

#include <charconv>
#include <limits>

namespace tarvo {

namespace {

// Built once, on first use. The keys must be upper case because parentalRatingSeverity looks them
// up that way.
const QHash<QString, int> &severityTable()
{
    static const QHash<QString, int> table = [] {
        QHash<QString, int> t;
        auto add = [&t](int severity, std::initializer_list<const char *> keys) {
            for (const char *k : keys)
                t.insert(QLatin1String(k), severity);
        };
        add(999, {"UNRATED", "NOT RATED", "NR", "UR", "UNKNOWN", "OTHER"});
        add(10, {"G", "TV-G", "TV-Y", "Y", "E", "EC", "U", "AL", "APPROVED", "PASSED"});
        add(20, {"PG", "TV-Y7", "TV-Y7-FV", "E10+", "6", "7"});
        add(30, {"TV-PG", "PG-12", "10", "12", "12A"});
        add(40, {"PG-13", "TV-14", "T", "13", "14", "14A", "15", "15A", "16"});
        add(50, {"R", "TV-MA", "M", "MA", "MA15+", "18", "18+", "R18"});
        add(60, {"NC-17", "R-18", "AO", "X", "XXX"});
        return t;
    }();
    return table;
}

} // namespace

bool isKnownSeverity(int severity) { return severity != kUnratedSeverity && severity != kUnrecognisedSeverity; }

// Exact names win over fragments, and fragments over numbers. "16" is in the table and gives 40,
// while "FSK 16" is not and gets 52 from its number.
int parentalRatingSeverity(const QString &rating)
{
    const QString t = rating.toUpper().trimmed();
    if (t.isEmpty())
        return kUnratedSeverity;
    if (auto it = severityTable().find(t); it != severityTable().end())
        return it.value();
    // Must come before the "TV-Y" test, which would also match "TV-Y7" and return the milder 10.
    if (t.contains(QLatin1String("Y7")))
        return 20;
    if (t.contains(QLatin1String("TV-Y")))
        return 10;
    if (t.contains(QLatin1String("TV-MA")))
        return 50;
    if (t.contains(QLatin1String("RESTRICTED")))
        return 50;
    qsizetype start = -1;
    for (qsizetype i = 0; i < t.size(); ++i) {
        // isDigit also accepts digits of other scripts; the ASCII limit keeps them out of the
        // number parsing below.
        if (t[i].isDigit() && t[i].unicode() < 128) {
            start = i;
            break;
        }
    }
    if (start < 0)
        return kUnrecognisedSeverity;
    qsizetype end = start;
    while (end < t.size() && t[end].unicode() >= '0' && t[end].unicode() <= '9')
        ++end;
    const QByteArray digits = t.mid(start, end - start).toLatin1();
    std::int64_t n = 0;
    auto [ptr, ec] = std::from_chars(digits.constData(), digits.constData() + digits.size(), n);
    // A number too long for 64 bits sets `ec`; one above the 32-bit range is rejected too.
    if (ec != std::errc() || n > std::numeric_limits<std::int32_t>::max())
        return kUnrecognisedSeverity;
    // The results fall between or above the table's steps: an unlisted label with 12 gets 32, just
    // above the 30 of a listed "12".
    if (n <= 6) return 15;
    if (n <= 10) return 25;
    if (n <= 12) return 32;
    if (n <= 15) return 42;
    if (n <= 17) return 52;
    return 62;
}

std::shared_ptr<const ParentalFilter> ParentalFilter::empty()
{
    static const auto instance = std::make_shared<const ParentalFilter>();
    return instance;
}

// A rating without a known severity is blocked by its exact text only and does not lower the
// threshold. Blank entries are skipped, and a list with nothing else yields the shared empty
// filter.
std::shared_ptr<const ParentalFilter> ParentalFilter::fromRatings(const QStringList &ratings)
{
    auto filter = std::make_shared<ParentalFilter>();
    for (const QString &r : ratings) {
        const QString t = r.trimmed().toUpper();
        if (t.isEmpty())
            continue;
        filter->m_blocked.insert(t);
        const int severity = parentalRatingSeverity(t);
        if (isKnownSeverity(severity))
            filter->m_lowest = std::min(filter->m_lowest.value_or(severity), severity);
    }
    if (filter->m_blocked.isEmpty())
        return empty();
    return filter;
}

std::shared_ptr<const ParentalFilter> ParentalFilter::fromCsv(const QString &csv) { return fromRatings(csv.split(QLatin1Char(','))); }

// With "PG-13" and "R" blocked the threshold is 40, so an unlisted "NC-17" at 60 is blocked and
// "PG" at 20 passes. A blank rating is never blocked here; withoutUnratedOrBlockedItems drops
// those itself.
bool ParentalFilter::isBlockedRating(const std::optional<QString> &rating) const
{
    const QString t = rating.value_or(QString()).trimmed().toUpper();
    if (t.isEmpty())
        return false;
    if (m_blocked.contains(t))
        return true;
    const int severity = parentalRatingSeverity(t);
    return isKnownSeverity(severity) && m_lowest && severity >= *m_lowest;
}

bool ParentalFilter::isBlockedRaw(const Json &raw) const { return isBlockedRating(jsonread::idText(jsonread::find(raw, "OfficialRating"))); }

// Uses the number of blocked ratings, not their texts, so different filters can share a hash and
// equality has to tell them apart.
size_t qHash(const ParentalFilter &filter, size_t seed)
{
    return qHashMulti(seed, filter.lowestSeverity().value_or(-1), filter.blockedRatings().size());
}

// A cap without a known severity means no limit. With a valid cap, an item whose own severity is
// unknown counts as exceeding it. A rating equal to the cap is allowed: with "PG-13", another
// "PG-13" passes and "R" does not.
bool exceedsRatingCap(const std::optional<QString> &rating, const std::optional<QString> &cap)
{
    const int capSeverity = parentalRatingSeverity(cap.value_or(QString()));
    if (!isKnownSeverity(capSeverity))
        return false;
    const int severity = parentalRatingSeverity(rating.value_or(QString()));
    return !isKnownSeverity(severity) || severity > capSeverity;
}

// Remembers one text and its filter, so repeated calls with the same text return the same object.
// An absent text yields the empty filter and leaves the remembered pair alone.
std::shared_ptr<const ParentalFilter> parentalFilterForPreference(const std::optional<QString> &text)
{
    static std::optional<QString> lastText;
    static std::shared_ptr<const ParentalFilter> lastFilter = ParentalFilter::empty();
    if (!text)
        return ParentalFilter::empty();
    if (lastText && *lastText == *text)
        return lastFilter;
    lastFilter = ParentalFilter::fromCsv(*text);
    lastText = *text;
    return lastFilter;
}

// The fallback rating stands in for items whose own rating is blank. If that is blank as well, the
// item is kept.
AggregatedItemList withoutBlockedItems(const AggregatedItemList &items, const ParentalFilter &filter,
                                       const std::optional<QString> &fallbackRating)
{
    if (!filter.isActive())
        return items;
    AggregatedItemList out;
    out.reserve(items.size());
    for (const auto &item : items) {
        QString rating = item.officialRating().value_or(QString()).trimmed();
        if (rating.isEmpty())
            rating = fallbackRating.value_or(QString());
        if (!filter.isBlockedRating(rating))
            out.push_back(item);
    }
    return out;
}

// Stricter than withoutBlockedItems: once ratings are blocked, items without a rating are dropped
// too. With none blocked, the list is returned whole, unrated items included.
AggregatedItemList withoutUnratedOrBlockedItems(const AggregatedItemList &items, const ParentalFilter &filter)
{
    if (filter.blockedRatings().isEmpty())
        return items;
    AggregatedItemList out;
    for (const auto &item : items) {
        const QString rating = jsonread::str(item.raw("OfficialRating")).trimmed();
        if (!rating.isEmpty() && !filter.isBlockedRating(rating))
            out.push_back(item);
    }
    return out;
}

std::shared_ptr<const ParentalFilter> parentalFilterOf(const UserPreferences &preferences)
{
    return parentalFilterForPreference(preferences.get(UserPreferences::blockedParentalRatings));
}

} // namespace tarvo
