#pragma once

// The server's activity log as the dashboard card and the activity screen
// show it: relative times, severities, day groups and the client-side
// filters (pure), and ActivityPager, which reads the log in pages.

#include <async_support/flow_guard.h>
#include <server_core/models/admin.h>

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class AppLocalizations;
class Clock;
class MediaServerClient;

namespace activity {

// "now", "5m", "3h", "2d", "3/14" (compact) or "Just now", "5m ago", "3h ago", "2d ago".
QString timeAgo(const QDateTime &time, const QDateTime &now, const AppLocalizations &tr, bool compact = true);

enum class Bucket { justNow, lastHour, today, yesterday, older };
Bucket bucketOf(const QDateTime &time, const QDateTime &now);
QString bucketLabel(Bucket bucket, const AppLocalizations &tr);

// How a severity is drawn: the list's indicator ignores case, the detail
// badge does not.
enum class Severity { error, warning, information, other };
Severity indicatorSeverity(const QString &severity);
Severity badgeSeverity(const QString &severity);

// One row of a grouped list: a day header, or the entry at `entry` of the
// list it was built from.
struct ListItem {
    QString header;
    int entry = -1;
    bool firstInGroup = false;
    bool lastInGroup = false;
    bool isHeader() const { return entry < 0; }
    bool operator==(const ListItem &) const = default;
};
// A header before each entry whose day group differs from the previous one's.
QList<ListItem> buildListItems(const QList<ActivityLogEntry> &entries, const QDateTime &now,
                               const AppLocalizations &tr);

struct AlertCounts {
    int errors = 0;
    int warnings = 0;
};
AlertCounts alertCountsOf(const QList<ActivityLogEntry> &entries);

// "2025-03-07 09:05" in local time.
QString formatDateTime(const QDateTime &time);
// "3/1 - 3/15".
QString dateRangeText(const QDate &from, const QDate &to);

// The server-side filter, in the tabs' order.
enum class Filter { all, user, system };
std::optional<bool> hasUserIdOf(Filter filter);

// The filters applied to what is loaded: an exact severity and a day range
// of local days, both ends included.
struct ClientFilter {
    std::optional<QString> severity;
    std::optional<QDate> from;
    std::optional<QDate> to;
    bool accepts(const ActivityLogEntry &entry) const;
};
QList<ActivityLogEntry> filtered(const QList<ActivityLogEntry> &entries, const ClientFilter &filter);
// The severity menu: the loaded severities and the selected one, sorted.
QStringList severityChoices(const QList<ActivityLogEntry> &entries, const std::optional<QString> &selected);

} // namespace activity

// The activity log read in pages of 30 under a user/system filter. One page
// is asked at a time; a reset or a filter change while a page is out drops
// that page's reply and asks for the current filter's first page after it.
class ActivityPager : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kPageSize = 30;

    // The active server's client when a page is asked; null: none.
    explicit ActivityPager(std::function<std::shared_ptr<MediaServerClient>()> activeClient,
                           QObject *parent = nullptr);
    ~ActivityPager() override;

    const QList<ActivityLogEntry> &entries() const { return m_entries; }
    qint64 total() const { return m_total; }
    bool hasMore() const { return m_hasMore; }
    bool isLoading() const { return m_inFlight; }
    // The last page's failure, none after a success or a reset.
    std::exception_ptr error() const { return m_error; }
    activity::Filter filter() const { return m_filter; }

    // Another filter clears the list and loads its first page; the same does nothing.
    void setFilter(activity::Filter filter);
    // Clears the list and loads the first page.
    void refresh();
    // The next page, when more exist and none is out.
    void loadMore();

signals:
    void changed();

private:
    QCoro::Task<void> loadPage();
    void reset();

    std::function<std::shared_ptr<MediaServerClient>()> m_activeClient;
    QList<ActivityLogEntry> m_entries;
    qint64 m_total = 0;
    bool m_hasMore = true;
    bool m_inFlight = false;
    bool m_reloadAfter = false;
    std::exception_ptr m_error;
    activity::Filter m_filter = activity::Filter::all;
    FlowGeneration m_pages;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
