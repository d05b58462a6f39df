/*
 * Builds the analytics page in one pass from a finished scan and a chosen scope. analyticsPageOf
 * drops the excluded libraries, makes the tabs, then fills the page either from one library or
 * from the sum of all shown ones. Both ways go through metricLines for the item kinds and
 * topTokens for the cards, and each of these ends in shareOut, so shares are relative to the lines
 * listed. Totals are summed from the same lines and agree with the bars.
 */
#include "data/admin/analytics_page.h"

#include "data/admin/library_kinds.h"
#include "l10n/app_localizations.h"

#include <algorithm>

namespace tarvo::analytics {

namespace {

constexpr int kTopTokens = 8;

void shareOut(QList<DistributionLine> &lines)
{
    qint64 sum = 0;
    for (const DistributionLine &line : lines)
        sum += line.count;
    // Counts of 3 and 1 give shares of 0.75 and 0.25. A sum of 0 gives 0 instead of a division by
    // zero.
    for (DistributionLine &line : lines)
        line.share = sum > 0 ? double(line.count) / double(sum) : 0;
}

qint64 totalOf(const QList<DistributionLine> &lines)
{
    qint64 sum = 0;
    for (const DistributionLine &line : lines)
        sum += line.count;
    return sum;
}

QList<TokenCard> insightCards(const LibraryMediaAnalytics &library, const AppLocalizations &tr)
{
    QList<TokenCard> cards;
    const LibraryInsights &in = library.insights;
    if (!in.hasData())
        return cards;
    const QString type = library.collectionType.value_or(QString()).toLower();
    // Empty counts add no card, so a library's page shows only cards with something in them.
    const auto add = [&](const QString &title, const OrderedCounts &counts, bool pretty) {
        if (!counts.isEmpty())
            cards.append({title, topTokens(counts, pretty, tr)});
    };
    add(tr.analyticsTopGenres(), in.genres, false);
    // The same contributors counts are shown under a title that suits the type; an absent type
    // gets the general one.
    add(type == QLatin1String("music")   ? tr.analyticsTopArtists()
        : type == QLatin1String("books") ? tr.analyticsTopAuthors()
                                         : tr.analyticsTopContributors(),
        in.contributors, false);
    add(tr.analyticsReleaseYears(), in.years, false);
    const bool video = type == QLatin1String("movies") || type == QLatin1String("tvshows");
    if (video) {
        add(tr.analyticsContentRatings(), in.ratings, false);
        add(tr.analyticsRuntimeBuckets(), in.runtimeBuckets, false);
    }
    // Other types, such as an absent one, get no file cards even when their insights hold such
    // counts.
    if (video || type == QLatin1String("music") || type == QLatin1String("books")) {
        add(tr.analyticsFileFormats(), in.containers, true);
        add(tr.analyticsVideoCodecs(), in.videoCodecs, true);
        add(tr.analyticsAudioCodecs(), in.audioCodecs, true);
    }
    return cards;
}

} // namespace

bool isExcludedLibraryType(const std::optional<QString> &collectionType)
{
    static const QStringList excluded{"livetv", "live tv", "boxsets", "collections"};
    // A library without a type becomes the empty string, which is not in the list, so it is shown.
    return excluded.contains(collectionType.value_or(QString()).toLower());
}

QList<DistributionLine> metricLines(const std::optional<QString> &collectionType, const OrderedCounts &counts,
                                    const AppLocalizations &tr)
{
    QList<DistributionLine> lines;
    for (const MediaMetric &metric : metricsForLibrary(collectionType)) {
        const qint64 count = counts.value(metric.key);
        // Skipped kinds never enter the list, so they take no part in the shares computed below.
        if (metric.key != QLatin1String("collections") && count > 0)
            lines.append({mediaMetricLabel(metric.key, tr), mediaMetricIcon(metric.key), count, 0});
    }
    shareOut(lines);
    return lines;
}

QList<DistributionLine> topTokens(const OrderedCounts &counts, bool pretty, const AppLocalizations &tr)
{
    QList<std::pair<QString, qint64>> entries = counts.entries();
    // The sort must be stable: tokens with equal counts keep their order, which also decides which
    // of them make the cut.
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    QList<DistributionLine> lines;
    for (int i = 0; i < entries.size() && i < kTopTokens; ++i)
        lines.append({pretty ? prettyToken(entries.at(i).first, tr) : entries.at(i).first, QStringLiteral("bar_chart"),
                      entries.at(i).second, 0});
    // Shares are taken after the cut, so the lines listed add up to 1 even when further tokens
    // were left out.
    shareOut(lines);
    return lines;
}

AnalyticsPage analyticsPageOf(const MediaAnalyticsDetail &detail, const QString &chosenKey, const AppLocalizations &tr)
{
    AnalyticsPage page;
    // These pointers lead into detail.libraries and are used only during this call; the page
    // receives copies.
    QList<const LibraryMediaAnalytics *> shown;
    for (const LibraryMediaAnalytics &library : detail.libraries)
        if (!isExcludedLibraryType(library.collectionType))
            shown.append(&library);

    page.tabs.append({kAllScope, tr.all(), QStringLiteral("dashboard")});
    const LibraryMediaAnalytics *chosen = nullptr;
    for (const LibraryMediaAnalytics *library : shown) {
        page.tabs.append({library->itemId, library->name,
                          library->collectionType ? libraryKindIcon(library->collectionType) : QStringLiteral("dashboard")});
        // The first library with the key wins. A key that is unknown, or belongs to an excluded
        // library, leaves chosen null and the page falls back to all libraries.
        if (!chosen && chosenKey != kAllScope && library->itemId == chosenKey)
            chosen = library;
    }
    page.scopeKey = chosen ? chosen->itemId : kAllScope;
    page.allLibraries = chosen == nullptr;

    if (chosen) {
        page.title = chosen->name;
        page.subtitle = libraryKindLabel(chosen->collectionType, tr);
        page.icon = libraryKindIcon(chosen->collectionType);
        page.libraryCount = 1;
        page.distribution = metricLines(chosen->collectionType, chosen->counts, tr);
        page.cards = insightCards(*chosen, tr);
    } else {
        page.title = tr.allLibraries();
        page.subtitle = tr.analyticsCombinedAcrossLibraries();
        page.icon = QStringLiteral("dashboard_customize");
        page.libraryCount = int(shown.size());
        OrderedCounts sum;
        // Only shown libraries are summed. Kinds that come to 0 are added too, but metricLines
        // drops them again.
        for (const MediaMetric &metric : mediaMetrics()) {
            qint64 count = 0;
            for (const LibraryMediaAnalytics *library : shown)
                count += library->counts.value(metric.key);
            sum.add(metric.key, count);
        }
        page.distribution = metricLines(std::nullopt, sum, tr);
        // The profile is used as the scan delivered it, not summed from the shown libraries.
        // Unlike in insightCards, a card without lines stays on the page.
        const TechnicalProfile &profile = detail.technicalProfile;
        page.cards = {{tr.analyticsVideoCodecs(), topTokens(profile.videoCodecs, true, tr)},
                      {tr.analyticsAudioCodecs(), topTokens(profile.audioCodecs, true, tr)},
                      {tr.analyticsContainers(), topTokens(profile.containers, true, tr)}};
        page.breakdownTitle = shown.size() == 1 ? tr.analyticsLibraryDetails() : tr.analyticsLibraryBreakdown();
        for (const LibraryMediaAnalytics *library : shown) {
            LibraryTile tile{library->name, libraryKindLabel(library->collectionType, tr),
                             libraryKindIcon(library->collectionType), 0,
                             metricLines(library->collectionType, library->counts, tr)};
            // The tile's total covers its listed lines only, so collections are not counted in it.
            tile.total = totalOf(tile.metrics);
            page.breakdown.append(tile);
        }
    }
    page.total = totalOf(page.distribution);
    return page;
}

// Each share is rounded on its own, so a card may not add up to 100: three equal lines show 33.3%
// each, 99.9% together.
QString shareText(double share) { return QString::number(share * 100, 'f', 1) + u'%'; }

} // namespace tarvo::analytics
