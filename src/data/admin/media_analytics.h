#pragma once

// What the administration area counts of the server's content: the metric
// table, ordered token counts, the per-library records and the server-wide
// technical profile, the per-item counting of an insight scan, the cache
// document, and MediaAnalyticsScanner, which produces them from the server.

#include <async_support/flow_guard.h>

#include <nlohmann/json_fwd.hpp>

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tarvo {

class AppLocalizations;
class MediaServerClient;
class PreferenceStore;
struct VirtualFolderInfo;

// One kind of item the server holds: "movies" counts "Movie" items, read
// from "MovieCount" of the counts document.
struct MediaMetric {
    QString key;
    QStringList itemTypes;
    QString countsField;
};
// The eleven metrics in display order.
const QList<MediaMetric> &mediaMetrics();
// The label of a metric key; another key is its own label.
QString mediaMetricLabel(const QString &key, const AppLocalizations &tr);
// The design system's symbol of a metric key.
QString mediaMetricIcon(const QString &key);

// Counts by text in the order first met.
class OrderedCounts {
public:
    void add(const QString &key, qint64 count = 1);
    // Trimmed; an empty text is ignored; counted under the first key equal
    // to it without regard to case, else under itself.
    void addDisplay(const QString &text);
    qint64 value(const QString &key) const;
    const QList<std::pair<QString, qint64>> &entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }
    qint64 sum() const;
    // Key-wise sums, new keys appended in the other's order.
    void merge(const OrderedCounts &other);
    bool operator==(const OrderedCounts &other) const { return m_entries == other.m_entries; }

private:
    QList<std::pair<QString, qint64>> m_entries;
    QHash<QString, int> m_index;
    QHash<QString, int> m_folded;
};

struct MediaCountSummary {
    OrderedCounts totals;
    qint64 countFor(const QString &key) const { return totals.value(key); }
    bool operator==(const MediaCountSummary &) const = default;
};

struct LibraryInsights {
    OrderedCounts genres, contributors, years, ratings, runtimeBuckets, containers, videoCodecs, audioCodecs;
    bool hasData() const;
    bool operator==(const LibraryInsights &) const = default;
};

struct LibraryMediaAnalytics {
    QString name;
    QString itemId;
    std::optional<QString> collectionType;
    OrderedCounts counts;
    LibraryInsights insights;
    qint64 totalTrackedItems() const { return counts.sum(); }
    bool operator==(const LibraryMediaAnalytics &) const = default;
};

struct TechnicalProfile {
    qint64 sampledItems = 0;
    qint64 totalRecordCount = 0;
    qint64 sampledRuntimeUs = 0;
    OrderedCounts containers, videoCodecs, audioCodecs;
    bool operator==(const TechnicalProfile &) const = default;
};

struct MediaAnalyticsDetail {
    MediaCountSummary summary;
    QList<LibraryMediaAnalytics> libraries;
    TechnicalProfile technicalProfile;
    bool operator==(const MediaAnalyticsDetail &) const = default;
};

namespace analytics {

// "a, b" → "a"; blank → none. Lower-cased, split at , ; | / and spaces.
std::optional<QString> normalizeToken(const nlohmann::json &value);
// "/x/Book.EPUB" → "epub"; no extension for ".hidden" or "name.".
std::optional<QString> fileExtension(const nlohmann::json &value);
// "<15m" … "120m+" from whole minutes.
QString runtimeBucket(qint64 minutes);
// The metrics counted for a library of this collection type (absent: every one but collections).
QList<MediaMetric> metricsForLibrary(const std::optional<QString> &collectionType);
// Whether a library of this type is scanned for insights, with its item types and fields.
struct InsightQuery {
    QStringList itemTypes;
    QString fields;
};
std::optional<InsightQuery> insightQueryFor(const std::optional<QString> &collectionType);
// Counts one item of a library of this (lower-cased) collection type.
void countItem(LibraryInsights &insights, const nlohmann::json &item, const QString &type);
// A library's figures: the shared technical profile and the sorted libraries.
TechnicalProfile technicalProfileOf(const QList<LibraryMediaAnalytics> &libraries);
void sortLibraries(QList<LibraryMediaAnalytics> &libraries);
// The token as a card shows it: "dv" → "Dolby Vision", "xyz" → "XYZ", "foo_bar-baz" → "Foo Bar Baz".
QString prettyToken(const QString &token, const AppLocalizations &tr);

// The cache key of a server and user.
QString cacheKey(const QString &baseUrl, const QString &userId);
QString encodeDetail(const MediaAnalyticsDetail &detail);
// None for a document of the wrong shape.
std::optional<MediaAnalyticsDetail> decodeDetail(const QString &text);

} // namespace analytics

// Counts the server's content: the summary (the counts document, metric by
// metric where it lacks one, all eleven counted when it fails) and the
// per-library analytics, shown from the cache at once while a fresh scan
// runs. Insight pages of 1000 are counted on a worker as they arrive.
class MediaAnalyticsScanner : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kPageSize = 1000;

    struct Collaborators {
        std::function<std::shared_ptr<MediaServerClient>()> activeClient;
        // The server's libraries (the hub's cached list).
        std::function<QCoro::Task<QList<VirtualFolderInfo>>()> libraries;
        // Where the last result is kept; none: nothing kept.
        PreferenceStore *store = nullptr;
    };
    explicit MediaAnalyticsScanner(Collaborators collaborators, QObject *parent = nullptr);
    ~MediaAnalyticsScanner() override;

    // The state: progress 0..1 and the detail once there is one.
    double progress() const { return m_progress; }
    const std::optional<MediaAnalyticsDetail> &detail() const { return m_detail; }
    std::exception_ptr error() const { return m_error; }
    bool isScanning() const { return m_scanning; }

    // Starts a scan from the beginning; one under way is abandoned.
    void rescan();
    // Forgets the result (another server or user).
    void drop();

    static QCoro::Task<MediaCountSummary> loadSummary(std::shared_ptr<MediaServerClient> client);

signals:
    void changed();

private:
    QCoro::Task<void> scan();
    void setProgress(double progress);

    Collaborators m_c;
    double m_progress = 0;
    std::optional<MediaAnalyticsDetail> m_detail;
    std::exception_ptr m_error;
    bool m_scanning = false;
    FlowGeneration m_scans;
};

} // namespace tarvo
