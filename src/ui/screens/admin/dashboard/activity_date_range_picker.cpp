/*
 * Keeps a highlighted day within the opened bounds and turns successive picks into a range; both
 * ways of picking end in pickDay(). openOn() has to come first, since no day can be picked against
 * null bounds.
 */
#include "ui/screens/admin/dashboard/activity_date_range_picker.h"

#include <QLocale>

#include <algorithm>
#include <utility>

namespace tarvo {

void ActivityDateRangePicker::openOn(const QDate &first, const QDate &last, const QDate &today,
                                     std::optional<QDate> from, std::optional<QDate> to)
{
    m_first = first;
    m_last = last;
    m_from = from;
    // An end without a start is dropped, so m_to is set only while m_from is.
    m_to = from ? to : std::nullopt;
    m_highlighted = std::clamp(from.value_or(today), m_first, m_last);
    emit changed();
}

QString ActivityDateRangePicker::title() const
{
    return QLocale().standaloneMonthName(m_highlighted.month()) + u' ' + QString::number(m_highlighted.year());
}

void ActivityDateRangePicker::move(int days)
{
    const QDate next = std::clamp(m_highlighted.addDays(days), m_first, m_last);
    if (next == m_highlighted)
        return;
    m_highlighted = next;
    emit changed();
}

void ActivityDateRangePicker::pick() { pickDay(m_highlighted); }

void ActivityDateRangePicker::pickParts(int year, int month, int day) { pickDay(QDate(year, month + 1, day)); }

void ActivityDateRangePicker::pickDay(const QDate &day)
{
    if (!day.isValid() || day < m_first || day > m_last)
        return;
    m_highlighted = day;
    // With no start, or with a finished range, the day starts a new one. Picking 10 March, then 4
    // March, gives 4 to 10 March.
    if (!m_from || m_to) {
        m_from = day;
        m_to.reset();
    } else {
        m_to = day;
        if (*m_to < *m_from)
            std::swap(*m_from, *m_to);
    }
    emit changed();
}

} // namespace tarvo
