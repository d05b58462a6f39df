/*
 * Holds the open state, the present day and the highlighted day of the picker. Opening sets the
 * range anew, moving clamps the highlight to it, and picking closes before it hands the day to the
 * callback.
 */
#include "ui/screens/livetv/guide_date_picker.h"

#include "l10n/app_localizations.h"

#include <QLocale>

#include <algorithm>

namespace tarvo {

GuideDatePicker::GuideDatePicker(std::function<QDate()> today, std::function<void(QDate)> picked, QObject *parent)
    : QObject(parent), m_todayFn(std::move(today)), m_picked(std::move(picked))
{
    m_today = m_todayFn ? m_todayFn() : QDate::currentDate();
    m_highlighted = m_today;
}

QString GuideDatePicker::title() const
{
    // The month as the locale names it standing alone, and the year.
    const QLocale locale(currentAppLocalizations().localeName());
    return locale.standaloneMonthName(m_highlighted.month()) + u' ' + QString::number(m_highlighted.year());
}

bool GuideDatePicker::openOn(const QDate &day)
{
    if (m_open)
        return false;
    // Read again at each opening, so the range follows the date after midnight.
    m_today = m_todayFn ? m_todayFn() : QDate::currentDate();
    m_open = true;
    // With 10 June as today the range is 3 to 24 June, so opening on 30 June highlights the 24th.
    m_highlighted = std::clamp(day.isValid() ? day : m_today, earliest(), latest());
    emit changed();
    return true;
}

void GuideDatePicker::move(int days) { highlight(m_highlighted.addDays(days)); }

void GuideDatePicker::highlight(const QDate &day)
{
    const QDate next = std::clamp(day, earliest(), latest());
    if (next == m_highlighted)
        return;
    m_highlighted = next;
    emit changed();
}

void GuideDatePicker::pick() { pickDay(m_highlighted); }

void GuideDatePicker::pickDay(const QDate &day)
{
    // A day outside the range is refused here, not moved to the nearest end as in highlight().
    if (!m_open || !selectable(day))
        return;
    // Closed before the callback runs, so the callback may call openOn again.
    m_open = false;
    m_highlighted = day;
    emit changed();
    if (m_picked)
        m_picked(day);
}

void GuideDatePicker::cancel()
{
    if (!m_open)
        return;
    m_open = false;
    emit changed();
}

} // namespace tarvo
