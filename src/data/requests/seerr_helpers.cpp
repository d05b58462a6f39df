/*
 * Prepares request-service records for display: it filters, sorts and merges a person's credits,
 * picks trailer addresses, builds image addresses and recognises adult titles. The functions keep
 * no state between calls beyond constant tables and a compiled pattern. They leave their inputs
 * untouched and return new values, so the credit steps can be chained. Missing optional text is
 * mostly read as empty text, which lets one check cover both cases.
 */
#include "data/requests/seerr_helpers.h"

#include <nlohmann/json.hpp>

#include <QHash>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace tarvo {

namespace {

QString textOf(const std::optional<QString> &text) { return text.value_or(QString()); }

// An empty release date counts as missing, so the first air date is used in both cases.
QString creditDate(const SeerrDiscoverItem &c)
{
    const QString release = textOf(c.releaseDate);
    return release.isEmpty() ? textOf(c.firstAirDate) : release;
}

} // namespace

// Only an absent title falls back to the name; a title that is present but empty is returned as it
// is.
QString seerrCreditTitle(const SeerrDiscoverItem &c) { return c.title ? *c.title : textOf(c.name); }

SeerrPersonCombinedCredits filterSeerrPersonCredits(const SeerrPersonCombinedCredits &combined)
{
    SeerrPersonCombinedCredits out;
    for (const auto &c : combined.cast)
        if (!textOf(c.posterPath).isEmpty())
            out.cast.push_back(c);
    for (const auto &c : combined.crew) {
        // Lower-cased so that "Special Thanks" matches. The whole job must match, so a longer job
        // that merely contains "thanks" is kept.
        const QString job = textOf(c.job).toLower();
        if (!textOf(c.posterPath).isEmpty() && job != QLatin1String("thanks") && job != QLatin1String("special thanks"))
            out.crew.push_back(c);
    }
    // Compares case-sensitively, so "Zodiac" comes before "alien". The alphabetical option of
    // sortSeerrCredits ignores case.
    auto byTitle = [](const SeerrDiscoverItem &a, const SeerrDiscoverItem &b) {
        return seerrCreditTitle(a) < seerrCreditTitle(b);
    };
    // A stable sort leaves credits with equal titles in the order they came in.
    std::stable_sort(out.cast.begin(), out.cast.end(), byTitle);
    std::stable_sort(out.crew.begin(), out.crew.end(), byTitle);
    return out;
}

std::vector<SeerrDiscoverItem> sortSeerrCredits(const std::vector<SeerrDiscoverItem> &credits, const QString &option)
{
    std::vector<SeerrDiscoverItem> out = credits;
    if (option == QLatin1String("alphabetical")) {
        std::stable_sort(out.begin(), out.end(), [](const SeerrDiscoverItem &a, const SeerrDiscoverItem &b) {
            return seerrCreditTitle(a).toLower() < seerrCreditTitle(b).toLower();
        });
        return out;
    }
    // Any option other than "alphabetical" and "releaseDateAsc", including an unknown one, sorts
    // newest first.
    const bool ascending = option == QLatin1String("releaseDateAsc");
    // Precompute keys so the comparison stays a strict weak order.
    struct Keyed {
        SeerrDiscoverItem credit;
        QString title;
        QString date;
        // Stays empty for a credit without a date. The text in date is kept beside it, because the
        // comparison must tell a missing date from one that could not be parsed.
        std::optional<std::int64_t> parsed;
    };
    std::vector<Keyed> keyed;
    for (auto &c : out) {
        const QString date = creditDate(c);
        std::optional<std::int64_t> parsed;
        if (!date.isEmpty())
            parsed = jsonread::parseIsoMicros(date.toStdString());
        keyed.push_back({c, seerrCreditTitle(c).toLower(), date, parsed});
    }
    // Orders in three blocks: parsed dates, then dates that could not be parsed, then credits
    // without a date. Only the first block follows the chosen direction. Ascending, the dates
    // 2001-05-01, none, "soon" and 1999-03-31 become 1999, 2001, "soon", none; descending, they
    // become 2001, 1999, "soon", none.
    std::stable_sort(keyed.begin(), keyed.end(), [ascending](const Keyed &a, const Keyed &b) {
        const bool hasA = !a.date.isEmpty(), hasB = !b.date.isEmpty();
        if (!hasA || !hasB) {
            if (hasA != hasB)
                return hasA;
            // Credits without a date are ordered by lower-cased title, in both directions.
            return a.title < b.title;
        }
        if (!a.parsed && !b.parsed)
            return a.date < b.date;
        // Also protects the last line, which would otherwise read an empty optional when only one
        // date was parsed.
        if (a.parsed.has_value() != b.parsed.has_value())
            return a.parsed.has_value();
        return ascending ? *a.parsed < *b.parsed : *a.parsed > *b.parsed;
    });
    out.clear();
    // The credits are moved out of the keyed list, which is not used afterwards.
    for (auto &k : keyed)
        out.push_back(std::move(k.credit));
    return out;
}

// Merges credits that share an id. Groups keep the order in which their ids first appear, and they
// hold pointers into credits, which stays unchanged during the call.
std::vector<SeerrDiscoverItem> groupSeerrCredits(const std::vector<SeerrDiscoverItem> &credits, bool crew)
{
    std::vector<std::vector<const SeerrDiscoverItem *>> groups;
    // Maps an id to an index in groups, not to a pointer, because groups may reallocate as it
    // grows.
    QHash<qint64, std::size_t> byId;
    for (const auto &c : credits) {
        auto it = byId.find(c.id);
        if (it == byId.end()) {
            // The size is read before the new group is added, so it is that group's index: 0 for
            // the first id, 1 for the second.
            it = byId.insert(c.id, groups.size());
            groups.emplace_back();
        }
        groups[it.value()].push_back(&c);
    }
    std::vector<SeerrDiscoverItem> out;
    for (const auto &g : groups) {
        // A lone credit is copied unchanged. A crew credit with no job therefore keeps it empty
        // here; the department is used only when credits are merged.
        if (g.size() == 1) {
            out.push_back(*g.front());
            continue;
        }
        // Repeated roles count once, in order of appearance: "Sam", "Sam" and "Narrator" become
        // "Sam, Narrator".
        QStringList roles;
        for (const SeerrDiscoverItem *c : g) {
            QString role = crew ? textOf(c->job) : textOf(c->character);
            if (crew && role.isEmpty())
                role = textOf(c->department);
            if (!role.isEmpty() && !roles.contains(role))
                roles.push_back(role);
        }
        // Everything except the joined role comes from the group's first credit.
        SeerrDiscoverItem merged = *g.front();
        std::optional<QString> &field = crew ? merged.job : merged.character;
        // field refers into merged, so this must happen before merged is moved. With no roles it
        // is cleared instead of set to empty text.
        field = roles.isEmpty() ? std::nullopt : std::optional<QString>(roles.join(QStringLiteral(", ")));
        out.push_back(std::move(merged));
    }
    return out;
}

// Returns at most three distinct addresses. The preferred video comes first and, unlike the
// others, is not checked for its type.
QStringList seerrTrailerCandidates(const std::optional<SeerrVideo> &preferred, const std::vector<SeerrVideo> &videos,
                                   const SeerrTrailerSite &site)
{
    std::vector<const SeerrVideo *> candidates;
    if (preferred)
        candidates.push_back(&*preferred);
    for (const auto &v : videos) {
        const QString type = textOf(v.type).toLower();
        if (type == QLatin1String("trailer") || type == QLatin1String("teaser"))
            candidates.push_back(&v);
    }
    QStringList out;
    for (const SeerrVideo *c : candidates) {
        const QString key = textOf(c->key).trimmed();
        const QString address = textOf(c->url).trimmed();
        QString result;
        // A key is used when the site is YouTube or when there is no address to use instead. Key
        // "abc" then gives the path /watch?v=abc on watchBase. A YouTube video without a key falls
        // back to its own address.
        if (!key.isEmpty() && (textOf(c->site).toLower() == QLatin1String("youtube") || address.isEmpty())) {
            QUrl url(site.watchBase);
            url.setPath(QStringLiteral("/watch"));
            QUrlQuery query;
            query.addQueryItem(QStringLiteral("v"), key);
            url.setQuery(query);
            result = url.toString(QUrl::FullyEncoded);
        } else {
            result = address;
        }
        if (result.isEmpty())
            continue;
        // Strict mode rejects a malformed address instead of repairing it. Only http and https
        // addresses with a host pass.
        const QUrl parsed(result, QUrl::StrictMode);
        const QString scheme = parsed.scheme().toLower();
        if (!parsed.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")) || parsed.host().isEmpty())
            continue;
        // A preferred video that also appears in videos yields the same string and is listed once.
        if (!out.contains(result))
            out.push_back(result);
        // Counts accepted addresses, so rejected or repeated candidates do not use up the limit.
        if (out.size() == 3)
            break;
    }
    return out;
}

std::optional<QString> seerrGenreBackdropUrl(std::int64_t genreId, const QStringList &paths, const MovieDatabaseImageSettings &images)
{
    if (paths.isEmpty())
        return std::nullopt;
    static const QHash<std::int64_t, std::pair<const char *, const char *>> tints = {
        {28, {"991B1B", "FCA5A5"}},    {12, {"480c8b", "a96bef"}},    {16, {"032541", "01b4e4"}},
        {35, {"92400E", "FCD34D"}},    {80, {"1F2937", "2864d2"}},    {99, {"065F46", "6EE7B7"}},
        {18, {"9D174D", "F9A8D4"}},    {10751, {"777e0d", "e4ed55"}}, {14, {"1F2937", "60A5FA"}},
        {36, {"92400E", "FCD34D"}},    {27, {"1F2937", "D1D5DB"}},    {10402, {"032541", "01b4e4"}},
        {9648, {"5B21B6", "C4B5FD"}},  {10749, {"9D174D", "F9A8D4"}}, {878, {"1F2937", "60A5FA"}},
        {10770, {"991B1B", "FCA5A5"}}, {53, {"1F2937", "D1D5DB"}},    {10752, {"1F2937", "F87171"}},
        {37, {"92400E", "FCD34D"}},    {10759, {"480c8b", "a96bef"}}, {10762, {"032541", "01b4e4"}},
        {10763, {"1F2937", "D1D5DB"}}, {10764, {"552c01", "d47c1d"}}, {10765, {"1F2937", "60A5FA"}},
        {10766, {"9D174D", "F9A8D4"}}, {10767, {"065F46", "6EE7B7"}}, {10768, {"1F2937", "F87171"}},
    };
    // A genre id that is not in the table gets this default colour pair.
    const auto pair = tints.value(genreId, {"1F2937", "D1D5DB"});
    // Takes the fifth path, or the last when there are fewer: three paths give index 2, five or
    // more give index 4. The list is not empty at this point, so back() is valid.
    const QString path = paths.size() <= 4 ? paths.back() : paths.at(4);
    // The path is appended directly and must bring its own leading slash. Genre 28 gives
    // w1280_filter(duotone,991B1B,FCA5A5) followed by the path.
    return images.imageBase + QStringLiteral("/t/p/w1280_filter(duotone,") + QLatin1String(pair.first) + QLatin1Char(',')
           + QLatin1String(pair.second) + QLatin1Char(')') + path;
}

namespace {

struct CompanyLogo {
    std::int64_t id;
    const char *name;
    // Stored without a leading slash; companyFilters adds it at the end of its size path.
    const char *logoFile;
};

constexpr CompanyLogo kStudios[] = {
    {2, "Disney", "wdrCwmRnLFJhEoH8GSfymY85KHT.png"},
    {127928, "20th Century Studios", "h0rjX5vjW5r8yEnUBStFarjcLT4.png"},
    {34, "Sony Pictures", "GagSvqWlyPdkFHMfQ3pNq6ix9P.png"},
    {174, "Warner Bros. Pictures", "ky0xOc5OrhzkZ1N6KyUxacfQsCk.png"},
    {33, "Universal", "8lvHyhjr8oUKOOy2dKXoALWKdp0.png"},
    {4, "Paramount", "fycMZt242LVjagMByZOLUGbCvv3.png"},
    {3, "Pixar", "1TjvGVDMYsj6JBxOAkUHpPEwLf7.png"},
    {521, "DreamWorks", "kP7t6RwGz2AvvTkvnI1uteEwHet.png"},
    {420, "Marvel Studios", "hUzeosd33nzE5MCNsZxCGEKTXaQ.png"},
    {9993, "DC", "2Tc1P3Ac8M479naPp1kYT3izLS5.png"},
    {41077, "A24", "1ZXsGaFPgrgS6ZZGS37AqD5uU12.png"},
};

// Ids are unique only within one table: 2, 4 and 174 also occur in kStudios, for other companies.
constexpr CompanyLogo kNetworks[] = {
    {213, "Netflix", "wwemzKWzjKYJFfCeiB57q3r4Bcm.png"},
    {2739, "Disney+", "gJ8VX6JSu3ciXHuC2dDGAo2lvwM.png"},
    {1024, "Prime Video", "ifhbNuuVnlwYy5oXA5VIb2YR8AZ.png"},
    {2552, "Apple TV+", "4KAy34EHvRM25Ih8wb82AuGU7zJ.png"},
    {453, "Hulu", "pqUTCleNUiTLAVlelGxUgWn1ELh.png"},
    {49, "HBO", "tuomPhY2UtuPTqqFnKMVHvSb724.png"},
    {4353, "Discovery+", "1D1bS3Dyw4ScYnFWTlBOvJXC3nb.png"},
    {2, "ABC", "ndAvF4JLsliGreX87jAc9GdjmJY.png"},
    {19, "FOX", "1DSpHrWyOORkL9N2QHX7Adt31mQ.png"},
    {359, "Cinemax", "6mSHSquNpfLgDdv6VnOOvC5Uz2h.png"},
    {174, "AMC", "pmvRmATOCaDykE6JrVoeYxlFHw3.png"},
    {67, "Showtime", "Allse9kbjiP6ExaQrnSpIhkurEi.png"},
    {318, "Starz", "8GJjw3HHsAJYwIWKIPBPfqMxlEa.png"},
    {71, "The CW", "ge9hzeaU7nMtQ4PjkFlc68dGAJ9.png"},
    {6, "NBC", "o3OedEP0f9mfZr33jz2BfXOUK5.png"},
    {16, "CBS", "nm8d7P7MJNiBLdgIzUK0gkuEA4r.png"},
    {4330, "Paramount+", "fi83B1oztoS47xxcemFdPMhIzK.png"},
    {4, "BBC One", "mVn7xESaTNmjBUyUtGNvDQd3CT1.png"},
    {56, "Cartoon Network", "c5OC6oVCg6QP4eqzW6XIq17CQjI.png"},
    {80, "Adult Swim", "9AKyspxVzywuaMuZ1Bvilu8sXly.png"},
    {13, "Nickelodeon", "ikZXxg6GnwpzqiZbRPhJGaZapqB.png"},
    {3353, "Peacock", "gIAcGTjKKr0KOHL5s4O36roJ8p7.png"},
};

// N is deduced from the table, so adding a row needs no count to be changed.
template <std::size_t N>
std::vector<SeerrCompanyFilter> companyFilters(const CompanyLogo (&logos)[N], const MovieDatabaseImageSettings &images)
{
    // White on grey, so every logo reads the same on the dark tiles.
    const QString sizePath = QStringLiteral("/t/p/w780_filter(duotone,ffffff,bababa)/");
    std::vector<SeerrCompanyFilter> out;
    out.reserve(N);
    for (const CompanyLogo &logo : logos)
        out.push_back({logo.id, QString::fromUtf8(logo.name), images.imageBase + sizePath + QLatin1String(logo.logoFile)});
    return out;
}

} // namespace

std::vector<SeerrCompanyFilter> seerrStudios(const MovieDatabaseImageSettings &images)
{
    return companyFilters(kStudios, images);
}

std::vector<SeerrCompanyFilter> seerrNetworks(const MovieDatabaseImageSettings &images)
{
    return companyFilters(kNetworks, images);
}

bool matchesAdultContentWords(const QString &text)
{
    // Compiled once, on first use. Terms between word boundaries match whole words only, so
    // "Essex" does not match "sex"; the bare terms also match inside longer words, as in
    // "prostitutes".
    static const QRegularExpression words(
        QStringLiteral("\\bsex\\b|sexual|\\bporn\\b|erotic|\\bnude\\b|nudity|\\bxxx\\b|adult film|prostitute|stripper|"
                       "\\bescort\\b|seduction|\\baffair\\b|threesome|\\borgy\\b|kinky|fetish|\\bbdsm\\b|dominatrix"),
        QRegularExpression::CaseInsensitiveOption);
    return words.match(text).hasMatch();
}

bool isAdultSeerrTitle(const SeerrDiscoverItem &title)
{
    if (title.adult)
        return true;
    QString name = textOf(title.title);
    if (name.isEmpty())
        name = textOf(title.name);
    // The blank keeps the last word of the name apart from the first word of the overview. Joined
    // directly, they would form one word and the whole-word terms would miss them.
    return matchesAdultContentWords(name + QLatin1Char(' ') + textOf(title.overview));
}


} // namespace tarvo
