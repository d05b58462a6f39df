/*
 * Shows the server's activity log by turning the pager's loaded entries into display rows. The tab
 * goes to the pager as its filter, while severity and dates are applied here to what is already
 * loaded, without a new request. Changes from the pager, the severity choice and the date range
 * all end in rebuild(), which refills m_shown, m_rowEntry and the rows together. The methods that
 * take a row number depend on those three staying in step.
 */
#include "ui/screens/admin/dashboard/admin_activity_screen_model.h"

#include "auth/services/socket_handler.h"
#include "data/admin/dashboard_activity.h"
#include "data/admin/dashboard_load.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "ui/components/admin/admin_services.h"

#include <async_support/clock.h>
#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>

#include <algorithm>

namespace tarvo {

namespace {

QList<RecordListModel<AdminActivityRow>::Role> activityRoles()
{
    using M = RecordListModel<AdminActivityRow>;
    return {M::field("header", &AdminActivityRow::header),     M::field("name", &AdminActivityRow::name),
            M::field("overview", &AdminActivityRow::overview), M::field("time", &AdminActivityRow::time),
            M::field("tone", &AdminActivityRow::tone),         M::field("firstInGroup", &AdminActivityRow::firstInGroup),
            M::field("lastInGroup", &AdminActivityRow::lastInGroup), M::field("isHeader", &AdminActivityRow::isHeader)};
}

bool isBlank(const std::optional<QString> &text) { return !text || text->trimmed().isEmpty(); }

} // namespace

AdminActivityScreenModel::AdminActivityScreenModel(QObject *parent)
    : AdminScreenModel(parent), m_rows(new RecordListModel<AdminActivityRow>(activityRoles(), this)),
      m_picker(new ActivityDateRangePicker(this))
{
}

// The automatic disconnect comes only in QObject's destructor, after this class's members are
// gone; cutting the connection here keeps a socket message from reaching a destroyed m_pager.
AdminActivityScreenModel::~AdminActivityScreenModel() { disconnect(m_events); }

void AdminActivityScreenModel::completed()
{
    // A second call finds m_pager set and leaves, so nothing is connected twice. Without a
    // dashboard no pager is made, and body() stays at Loading.
    if (m_pager || !m_services.dashboard)
        return;
    m_pager = std::make_unique<ActivityPager>(m_services.dashboard->activeClient);
    connect(m_pager.get(), &ActivityPager::changed, this, &AdminActivityScreenModel::rebuild);
    if (m_services.dashboard->socket)
        m_events = connect(m_services.dashboard->socket, &SocketHandler::events, this, [this](const ServerWebSocketMessage &message) {
            // The socket carries other message types as well; get_if gives null for those, and
            // they are ignored.
            const auto *event = std::get_if<ServerEventMessage>(&message);
            if (event && event->type == QLatin1String("ActivityLogEntry"))
                refresh();
        });
    // The first load starts after changed is connected, so that its result reaches rebuild().
    m_pager->refresh();
}

QDateTime AdminActivityScreenModel::now() const
{
    return m_services.dashboard && m_services.dashboard->clock ? m_services.dashboard->clock->now() : QDateTime::currentDateTime();
}

void AdminActivityScreenModel::rebuild()
{
    const AppLocalizations &tr = currentAppLocalizations();
    // One reading of the clock serves the whole pass, so day headers and relative times agree even
    // when it runs across midnight.
    const QDateTime at = now();
    m_shown = m_pager ? activity::filtered(m_pager->entries(), {m_severity, m_from, m_to}) : QList<ActivityLogEntry>();
    QList<AdminActivityRow> rows;
    // m_rowEntry runs parallel to the rows and holds each row's index in m_shown, negative for a
    // row without an entry. A header followed by two entries gives a negative number, 0, 1.
    m_rowEntry.clear();
    for (const activity::ListItem &item : activity::buildListItems(m_shown, at, tr)) {
        AdminActivityRow row;
        if (item.isHeader()) {
            row.header = item.header;
            row.isHeader = true;
        } else {
            const ActivityLogEntry &entry = m_shown.at(item.entry);
            row.name = entry.name;
            row.overview = isBlank(entry.shortOverview) ? QString() : *entry.shortOverview;
            row.time = activity::timeAgo(entry.date, at, tr, false);
            row.tone = int(activity::indicatorSeverity(entry.severity));
            row.firstInGroup = item.firstInGroup;
            row.lastInGroup = item.lastInGroup;
        }
        rows.append(row);
        m_rowEntry.append(item.entry);
    }
    // m_shown and m_rowEntry are already filled here, so a view that reacts to the new rows by
    // calling detail() gets the matching entry.
    m_rows->setRows(std::move(rows));
    m_notifier.publish();
}

int AdminActivityScreenModel::filter() const { return m_pager ? int(m_pager->filter()) : 0; }

QStringList AdminActivityScreenModel::tabs() const
{
    const AppLocalizations &tr = currentAppLocalizations();
    return {tr.all(), tr.userActivity(), tr.systemEvents()};
}

AdminActivityScreenModel::Body AdminActivityScreenModel::body() const
{
    // Loading and Failed appear only while no entry is loaded: a reload or an error over a filled
    // list leaves the list in place. Empty covers both a log without entries and filters that hide
    // all the loaded ones.
    const bool none = !m_pager || m_pager->entries().isEmpty();
    if (none && (!m_pager || m_pager->isLoading()))
        return Body::Loading;
    if (none && m_pager->error())
        return Body::Failed;
    return m_shown.isEmpty() ? Body::Empty : Body::List;
}

QString AdminActivityScreenModel::errorText() const
{
    if (!m_pager || !m_pager->error())
        return {};
    const AppLocalizations &tr = currentAppLocalizations();
    return tr.adminActivityLoadFailed(describeError(m_pager->error(), tr));
}

bool AdminActivityScreenModel::hasMore() const { return m_pager && m_pager->hasMore(); }
bool AdminActivityScreenModel::loading() const { return m_pager && m_pager->isLoading(); }
int AdminActivityScreenModel::loadedCount() const { return m_pager ? int(m_pager->entries().size()) : 0; }

QString AdminActivityScreenModel::countText() const
{
    if (!m_pager || m_pager->total() <= 0)
        return {};
    // Counts the loaded entries before the severity and date filters: 50 loaded out of 1200 reads
    // "50 of 1200", even when only three rows are shown.
    return QString::number(m_pager->entries().size()) + QStringLiteral(" of ") + QString::number(m_pager->total());
}

QString AdminActivityScreenModel::dateRangeText() const
{
    if (!m_from || !m_to)
        return currentAppLocalizations().adminActivityDateRange();
    return activity::dateRangeText(*m_from, *m_to);
}

// The bounds follow the current year: during 2025 they are 1 January 2020 and 1 January 2026.
QDate AdminActivityScreenModel::firstAllowedDate() const { return QDate(now().date().year() - 5, 1, 1); }
QDate AdminActivityScreenModel::lastAllowedDate() const { return QDate(now().date().year() + 1, 1, 1); }

bool AdminActivityScreenModel::severityMenuShown() const { return m_pager && !m_pager->entries().isEmpty(); }

QString AdminActivityScreenModel::severityText() const
{
    return m_severity ? *m_severity : currentAppLocalizations().adminActivitySeverityAll();
}

QStringList AdminActivityScreenModel::severityChoices() const
{
    QStringList choices{currentAppLocalizations().adminActivitySeverityAll()};
    if (m_pager)
        choices << activity::severityChoices(m_pager->entries(), m_severity);
    return choices;
}

int AdminActivityScreenModel::severityIndex() const
{
    if (!m_severity)
        return 0;
    // The search starts at 1 to skip the "all" label, so a severity with the same text cannot
    // match it. A severity that is not found gives -1, which becomes 0.
    return std::max(0, int(severityChoices().indexOf(*m_severity, 1)));
}

void AdminActivityScreenModel::selectTab(int index)
{
    // The index is cast straight to Filter, so tabs() has to list its labels in the order of that
    // enum, with system last.
    if (!m_pager || index < 0 || index > int(activity::Filter::system))
        return;
    m_pager->setFilter(activity::Filter(index));
}

void AdminActivityScreenModel::refresh()
{
    if (m_pager)
        m_pager->refresh();
}

void AdminActivityScreenModel::loadMore()
{
    if (m_pager)
        m_pager->loadMore();
}

void AdminActivityScreenModel::chooseSeverity(int index)
{
    const QStringList choices = severityChoices();
    // An index outside the list, -1 included, clears the severity just as 0 does.
    if (index <= 0 || index >= choices.size())
        m_severity.reset();
    else
        m_severity = choices.at(index);
    rebuild();
}

void AdminActivityScreenModel::setDateRange(const QDate &from, const QDate &to)
{
    if (!from.isValid() || !to.isValid())
        return;
    const auto clamp = [this](const QDate &day) { return std::clamp(day, firstAllowedDate(), lastAllowedDate()); };
    // The days are ordered first and clamped afterwards, which keeps m_from from passing m_to. A
    // range wholly outside the bounds shrinks to a single day: in 2025, 3 to 9 May 2010 becomes 1
    // January 2020 at both ends.
    m_from = clamp(std::min(from, to));
    m_to = clamp(std::max(from, to));
    rebuild();
}

void AdminActivityScreenModel::clearDates()
{
    m_from.reset();
    m_to.reset();
    rebuild();
}

void AdminActivityScreenModel::openPicker()
{
    m_picker->openOn(firstAllowedDate(), lastAllowedDate(), now().date(), m_from, m_to);
}

void AdminActivityScreenModel::applyPicker()
{
    // With only a start picked, the picker's to() returns that same day, so a one-day range is
    // set. With nothing picked the current range stays.
    if (m_picker->from())
        setDateRange(*m_picker->from(), *m_picker->to());
}

QVariantMap AdminActivityScreenModel::detail(int row) const
{
    if (row < 0 || row >= m_rowEntry.size() || m_rowEntry.at(row) < 0)
        return {};
    const ActivityLogEntry &entry = m_shown.at(m_rowEntry.at(row));
    const AppLocalizations &tr = currentAppLocalizations();
    const QString overview = entry.overview.value_or(QString());
    // The short text is left out when it equals the full one, so the details do not show the same
    // text twice.
    const QString shortOverview =
        entry.shortOverview && entry.shortOverview != entry.overview ? *entry.shortOverview : QString();
    return {{QStringLiteral("title"), entry.name},
            {QStringLiteral("severity"), entry.severity},
            {QStringLiteral("badge"), int(activity::badgeSeverity(entry.severity))},
            {QStringLiteral("time"), activity::formatDateTime(entry.date)},
            {QStringLiteral("overview"), overview},
            {QStringLiteral("shortOverview"), shortOverview},
            {QStringLiteral("type"), tr.type() + QStringLiteral(": ") + entry.type}};
}

int AdminActivityScreenModel::nextEntryRow(int row, int direction) const
{
    // A direction of 0 counts as forwards. With rows header, entry, header, entry, going forwards
    // from 1 gives 3, and going backwards from 1 gives -1.
    const int step = direction < 0 ? -1 : 1;
    for (int i = row + step; i >= 0 && i < m_rowEntry.size(); i += step)
        if (m_rowEntry.at(i) >= 0)
            return i;
    return -1;
}

} // namespace tarvo
