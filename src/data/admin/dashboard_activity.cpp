/*
 * Turns activity log entries into labels, groups and filtered lists, and loads the entries
 * themselves page by page. The free functions keep no state and take the current time as an
 * argument, so one value of now serves a whole list. The pager lets one request run at a time and
 * takes two tickets before it waits: one tells afterwards whether the pager still exists, the
 * other whether the list was cleared meanwhile. The length of the loaded list is also the offset
 * of the next request, so pages must be appended in order.
 */
#include "data/admin/dashboard_activity.h"

#include "l10n/app_localizations.h"

#include <async_support/detached_task.h>
#include <server_core/api/admin_system_api.h>
#include <server_core/errors.h>
#include <server_core/media_server_client.h>

#include <QLoggingCategory>

#include <algorithm>

namespace tarvo {

namespace {
Q_LOGGING_CATEGORY(lcAdminActivity, "tarvotv.admin.activity")
}

namespace activity {

QString timeAgo(const QDateTime &time, const QDateTime &now, const AppLocalizations &tr, bool compact)
{
    // Each unit is cut down to whole numbers, never rounded up: 7300 seconds give 121 minutes, 2
    // hours and 0 days. A time ahead of now gives a negative count, which both forms show as just
    // now.
    const qint64 seconds = time.secsTo(now);
    const int minutes = int(seconds / 60);
    const int hours = int(seconds / 3600);
    const int days = int(seconds / 86400);
    if (compact) {
        if (minutes < 1)
            return tr.adminActivityNow();
        if (minutes < 60)
            return tr.adminActivityMinutesShort(minutes);
        if (hours < 24)
            return tr.adminActivityHoursShort(hours);
        if (days < 7)
            return tr.adminActivityDaysShort(days);
        const QDate day = time.date();
        return tr.adminActivityDateShort(day.month(), day.day());
    }
    if (days > 0)
        return tr.adminActivityDaysAgo(days);
    if (hours > 0)
        return tr.adminActivityHoursAgo(hours);
    if (minutes < 1)
        return tr.justNow();
    return tr.adminActivityMinutesAgo(minutes);
}

// The tests run from newest to oldest and the first two look at elapsed time alone. An entry from
// 23:50 seen at 00:10 is 20 minutes old and so falls in lastHour, although its date is the day
// before.
Bucket bucketOf(const QDateTime &time, const QDateTime &now)
{
    const qint64 seconds = time.secsTo(now);
    if (seconds < 5 * 60)
        return Bucket::justNow;
    if (seconds < 60 * 60)
        return Bucket::lastHour;
    if (time.toLocalTime().date() >= now.toLocalTime().date())
        return Bucket::today;
    // Elapsed time decides here, not the calendar: whole days are cut down, so whatever is under
    // 48 hours and was not taken above lands in this group.
    if (seconds / 86400 <= 1)
        return Bucket::yesterday;
    return Bucket::older;
}

QString bucketLabel(Bucket bucket, const AppLocalizations &tr)
{
    switch (bucket) {
    case Bucket::justNow:
        return tr.justNow();
    case Bucket::lastHour:
        return tr.adminActivityLastHour();
    case Bucket::today:
        return tr.adminActivityToday();
    case Bucket::yesterday:
        return tr.adminActivityYesterday();
    case Bucket::older:
        break;
    }
    return tr.adminActivityOlder();
}

Severity indicatorSeverity(const QString &severity)
{
    const QString lower = severity.toLower();
    if (lower == QLatin1String("error"))
        return Severity::error;
    if (lower == QLatin1String("warning") || lower == QLatin1String("warn"))
        return Severity::warning;
    if (lower == QLatin1String("information"))
        return Severity::information;
    return Severity::other;
}

Severity badgeSeverity(const QString &severity)
{
    if (severity == QLatin1String("Error"))
        return Severity::error;
    if (severity == QLatin1String("Warning") || severity == QLatin1String("Warn"))
        return Severity::warning;
    if (severity == QLatin1String("Information"))
        return Severity::information;
    return Severity::other;
}

// Works in two passes, because an entry's place in its group depends on the row after it, which
// exists only once all headers are in. Labels A, A, B give the rows header, 0, 1, header, 2;
// entries 0 and 2 are then first in their group, 1 and 2 last. Entries are not sorted here, so an
// unordered list can repeat a header.
QList<ListItem> buildListItems(const QList<ActivityLogEntry> &entries, const QDateTime &now,
                               const AppLocalizations &tr)
{
    QList<ListItem> items;
    QString previous;
    for (int i = 0; i < entries.size(); ++i) {
        const QString label = bucketLabel(bucketOf(entries.at(i).date, now), tr);
        // The test for the first entry gives it a header even if its label were empty and so equal
        // to the initial previous.
        if (i == 0 || label != previous)
            items.append(ListItem{label});
        previous = label;
        items.append(ListItem{QString(), i});
    }
    for (int i = 0; i < items.size(); ++i) {
        ListItem &item = items[i];
        if (item.isHeader())
            continue;
        item.firstInGroup = i == 0 || items.at(i - 1).isHeader();
        item.lastInGroup = i + 1 == items.size() || items.at(i + 1).isHeader();
    }
    return items;
}

AlertCounts alertCountsOf(const QList<ActivityLogEntry> &entries)
{
    AlertCounts counts;
    for (const ActivityLogEntry &entry : entries) {
        const Severity severity = indicatorSeverity(entry.severity);
        // A comparison adds 1 when true and 0 when false, so other severities leave both counts
        // alone.
        counts.errors += severity == Severity::error;
        counts.warnings += severity == Severity::warning;
    }
    return counts;
}

QString formatDateTime(const QDateTime &time)
{
    const QDateTime local = time.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return QString::number(d.year()) + QLatin1Char('-') + two(d.month()) + QLatin1Char('-') + two(d.day())
        + QLatin1Char(' ') + two(t.hour()) + QLatin1Char(':') + two(t.minute());
}

// The year is left out, so a range across New Year reads like "12/30 - 1/2".
QString dateRangeText(const QDate &from, const QDate &to)
{
    return QStringLiteral("%1/%2 - %3/%4").arg(from.month()).arg(from.day()).arg(to.month()).arg(to.day());
}

// The answer has three states: no value for all keeps that request distinct from the false that
// stands for system.
std::optional<bool> hasUserIdOf(Filter filter)
{
    switch (filter) {
    case Filter::all:
        return std::nullopt;
    case Filter::user:
        return true;
    case Filter::system:
        break;
    }
    return false;
}

bool ClientFilter::accepts(const ActivityLogEntry &entry) const
{
    // Compared exactly, case included, unlike the list's indicator; the choices offered are the
    // entries' own spellings.
    if (severity && entry.severity != *severity)
        return false;
    // The range applies only when both ends are set; a single end is ignored. The end reaches the
    // day's last millisecond, so an entry at 23:59:59.999 still passes.
    if (from && to) {
        const QDateTime local = entry.date.toLocalTime();
        const QDateTime start(*from, QTime(0, 0, 0));
        const QDateTime end(*to, QTime(23, 59, 59, 999));
        if (local < start || local > end)
            return false;
    }
    return true;
}

QList<ActivityLogEntry> filtered(const QList<ActivityLogEntry> &entries, const ClientFilter &filter)
{
    QList<ActivityLogEntry> out;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(out),
                 [&filter](const ActivityLogEntry &entry) { return filter.accepts(entry); });
    return out;
}

QStringList severityChoices(const QList<ActivityLogEntry> &entries, const std::optional<QString> &selected)
{
    QStringList choices;
    for (const ActivityLogEntry &entry : entries)
        if (!choices.contains(entry.severity))
            choices.append(entry.severity);
    // The selected severity stays in the menu even when no loaded entry has it, for instance after
    // the list was cleared.
    if (selected && !choices.contains(*selected))
        choices.append(*selected);
    std::sort(choices.begin(), choices.end());
    return choices;
}

} // namespace activity

ActivityPager::ActivityPager(std::function<std::shared_ptr<MediaServerClient>()> activeClient, QObject *parent)
    : QObject(parent), m_activeClient(std::move(activeClient))
{
}

// Closing the lifetime makes the alive ticket of a load that is still waiting invalid, so it
// returns without touching the destroyed members.
ActivityPager::~ActivityPager() { m_lifetime.close(); }

void ActivityPager::setFilter(activity::Filter filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    refresh();
}

// Cancelling the page ticket is what makes a running load discard its reply. The in-flight flag
// stays as it is, since that request has not ended. Emits nothing; the caller has to see that
// changed() follows.
void ActivityPager::reset()
{
    m_pages.cancel();
    m_entries.clear();
    m_hasMore = true;
    m_total = 0;
    m_error = nullptr;
}

void ActivityPager::refresh()
{
    reset();
    if (m_inFlight) {
        // The reply out belongs to the list just cleared: it is dropped and
        // the first page asked for once it is in.
        m_reloadAfter = true;
        emit changed();
        return;
    }
    runDetached(loadPage(), lcAdminActivity, "activity page");
}

// Also loads the first page, as more entries are assumed until a reply tells the total. After a
// failure it asks for the same offset again.
void ActivityPager::loadMore()
{
    if (m_inFlight || !m_hasMore)
        return;
    runDetached(loadPage(), lcAdminActivity, "activity page");
}

QCoro::Task<void> ActivityPager::loadPage()
{
    if (m_inFlight)
        co_return;
    const FlowTicket alive = m_lifetime.join(this);
    const FlowTicket ticket = m_pages.join(this);
    // Set before changed() is emitted, so a slot that calls loadMore() in response finds a request
    // under way and starts no second one.
    m_inFlight = true;
    m_error = nullptr;
    emit changed();
    // The local shared pointer keeps the client alive while the reply is awaited, even if another
    // server becomes active.
    const std::shared_ptr<MediaServerClient> client = m_activeClient ? m_activeClient() : nullptr;
    std::optional<ActivityLogResult> page;
    std::exception_ptr failure;
    try {
        // Thrown inside the try block, so a missing client ends up in m_error the same way as a
        // failed request.
        if (!client)
            throw StateError("No active server clients");
        page = co_await client->adminSystemApi().getActivityLog(kPageSize, qint64(m_entries.size()),
                                                                activity::hasUserIdOf(m_filter));
    } catch (...) {
        failure = std::current_exception();
    }
    // Has to come before any member is used: once the pager is gone, even clearing the in-flight
    // flag would write to freed memory.
    if (!alive)
        co_return;
    m_inFlight = false;
    if (!ticket) {
        if (m_reloadAfter) {
            m_reloadAfter = false;
            // Works only because the in-flight flag was cleared above; otherwise the new load
            // would return at its first check.
            runDetached(loadPage(), lcAdminActivity, "activity page");
        } else {
            emit changed();
        }
        co_return;
    }
    if (failure) {
        m_error = failure;
    } else {
        m_entries.append(page->items);
        m_total = page->totalRecordCount;
        // With a total of 75, more remain after 30 and 60 entries, and none after the third page
        // brings 75.
        m_hasMore = m_entries.size() < m_total;
    }
    emit changed();
}

} // namespace tarvo
