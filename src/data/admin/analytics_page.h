#pragma once

// The content analytics screen's page, computed from the scanner's result
// and the chosen scope: the tabs (all libraries, then each shown library),
// the scope's header figures, its distribution of item kinds, its token
// cards (a library's insights, or the server-wide codecs and containers)
// and, for all libraries, the breakdown per library.

#include "data/admin/media_analytics.h"

#include <QList>
#include <QString>

namespace tarvo {

class AppLocalizations;

namespace analytics {

inline const QString kAllScope = QStringLiteral("all");

struct ScopeTab {
    QString key;
    QString label;
    QString icon;
    bool operator==(const ScopeTab &) const = default;
};

// One row with a bar: a label, its count and its share of the card.
struct DistributionLine {
    QString label;
    QString icon;
    qint64 count = 0;
    double share = 0;
    bool operator==(const DistributionLine &) const = default;
};

struct TokenCard {
    QString title;
    QList<DistributionLine> lines; // empty: "No Data Available."
    bool operator==(const TokenCard &) const = default;
};

struct LibraryTile {
    QString name;
    QString kindLabel;
    QString icon;
    qint64 total = 0;
    QList<DistributionLine> metrics;
    bool operator==(const LibraryTile &) const = default;
};

struct AnalyticsPage {
    QList<ScopeTab> tabs;
    // The scope shown: the chosen key when a tab has it, else "all".
    QString scopeKey;
    QString title;
    QString subtitle;
    QString icon;
    qint64 total = 0;
    int libraryCount = 0;
    QList<DistributionLine> distribution; // empty: no indexed totals
    QList<TokenCard> cards;
    bool allLibraries = true;
    QString breakdownTitle;
    QList<LibraryTile> breakdown;
};

// Live TV and collections are not shown.
bool isExcludedLibraryType(const std::optional<QString> &collectionType);
// The kinds listed for a collection type and counts: considered, not
// collections, above zero; shares of their sum.
QList<DistributionLine> metricLines(const std::optional<QString> &collectionType, const OrderedCounts &counts,
                                    const AppLocalizations &tr);
// The eight largest tokens (equal counts in the order met), shares of their sum.
QList<DistributionLine> topTokens(const OrderedCounts &counts, bool pretty, const AppLocalizations &tr);
AnalyticsPage analyticsPageOf(const MediaAnalyticsDetail &detail, const QString &chosenKey, const AppLocalizations &tr);
// 1/3 → "33.3%".
QString shareText(double share);

} // namespace analytics

} // namespace tarvo
