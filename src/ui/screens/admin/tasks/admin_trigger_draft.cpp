/*
 * Holds the trigger being composed and translates between drop-down positions and the values
 * stored in the draft. Getters look the stored value up in a fixed list; setters take the value at
 * an index, ignore an index outside the list, and publish the change. The label lists must keep
 * the order of the value lists, since position is the only link between them.
 */
#include "ui/screens/admin/tasks/admin_trigger_draft.h"

#include "l10n/app_localizations.h"

#include <QLocale>
#include <QTime>

namespace tarvo {

namespace {

// kindNames() lists its labels in this order. A kind added or moved here needs the same change
// there, or the dialog stores another kind than the one it shows.
const QStringList &kinds()
{
    static const QStringList k = {QStringLiteral("DailyTrigger"), QStringLiteral("WeeklyTrigger"),
                                  QStringLiteral("IntervalTrigger"), QStringLiteral("StartupTrigger")};
    return k;
}

const QStringList &weekdays()
{
    static const QStringList d = {QStringLiteral("Sunday"),   QStringLiteral("Monday"), QStringLiteral("Tuesday"),
                                  QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
                                  QStringLiteral("Saturday")};
    return d;
}

// intervalNames() spells out one label per entry by hand, while limitNames() builds its labels
// from kLimitHours and follows it by itself.
const QList<int> kIntervalHours = {1, 6, 12, 24, 48};
const QList<int> kLimitHours = {1, 2, 3, 6, 12, 24};

} // namespace

AdminTriggerDraft::AdminTriggerDraft(QObject *parent) : QObject(parent) { m_notifier.start(); }

int AdminTriggerDraft::kind() const { return int(kinds().indexOf(m_draft.kind)); }

void AdminTriggerDraft::setKind(int index)
{
    if (index < 0 || index >= kinds().size())
        return;
    m_draft.kind = kinds().at(index);
    m_notifier.publish();
}

int AdminTriggerDraft::weekday() const { return int(weekdays().indexOf(m_draft.weekday)); }

void AdminTriggerDraft::setWeekday(int index)
{
    if (index < 0 || index >= weekdays().size())
        return;
    m_draft.weekday = weekdays().at(index);
    m_notifier.publish();
}

int AdminTriggerDraft::intervalChoice() const { return int(kIntervalHours.indexOf(m_draft.intervalHours)); }

void AdminTriggerDraft::setIntervalChoice(int index)
{
    if (index < 0 || index >= kIntervalHours.size())
        return;
    m_draft.intervalHours = kIntervalHours.at(index);
    m_notifier.publish();
}

int AdminTriggerDraft::limitChoice() const
{
    // Position 0 is "no limit", so the hours sit one place later than in kLimitHours: 3 hours is
    // entry 2 there and choice 3 here.
    return m_draft.limitHours ? int(kLimitHours.indexOf(*m_draft.limitHours)) + 1 : 0;
}

void AdminTriggerDraft::setLimitChoice(int index)
{
    // The list has one choice more than kLimitHours, so an index equal to its size is valid: 6
    // stores entry 5, which is 24 hours.
    if (index < 0 || index > kLimitHours.size())
        return;
    m_draft.limitHours = index == 0 ? std::nullopt : std::optional<int>(kLimitHours.at(index - 1));
    m_notifier.publish();
}

QString AdminTriggerDraft::timeText() const
{
    // A time of day to the minute: some locales' short format carries seconds.
    const QLocale locale;
    // With a short format of "HH:mm:ss" the pattern becomes "HH:mm", and 9:05 reads "09:05".
    QString format = locale.timeFormat(QLocale::ShortFormat);
    format.remove(QStringLiteral(":ss"));
    return locale.toString(QTime(m_draft.hour, m_draft.minute), format);
}

void AdminTriggerDraft::setTime(int hour, int minute)
{
    // Both parts are checked before either is stored, so a refused time such as 24:00 leaves the
    // old one whole.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return;
    m_draft.hour = hour;
    m_draft.minute = minute;
    m_notifier.publish();
}

QStringList AdminTriggerDraft::kindNames() const
{
    const AppLocalizations t = currentAppLocalizations();
    return {t.adminTaskTriggerTypeDaily(), t.adminTaskTriggerTypeWeekly(), t.adminTaskTriggerTypeInterval(),
            t.adminTaskTriggerStartup()};
}

// The stored day names serve as the labels too, so the two cannot fall out of step.
QStringList AdminTriggerDraft::weekdayNames() const { return weekdays(); }

QStringList AdminTriggerDraft::intervalNames() const
{
    const AppLocalizations t = currentAppLocalizations();
    return {t.adminTaskTriggerEveryHour(), t.adminTaskTriggerEvery6Hours(), t.adminTaskTriggerEvery12Hours(),
            t.adminTaskTriggerEvery24Hours(), t.adminTaskTriggerEvery2Days()};
}

QStringList AdminTriggerDraft::limitNames() const
{
    const AppLocalizations t = currentAppLocalizations();
    QStringList names = {t.adminNoLimit()};
    for (int hours : kLimitHours)
        names << t.adminTaskTriggerHours(hours);
    return names;
}

void AdminTriggerDraft::reset()
{
    m_draft = TriggerDraft();
    m_notifier.publish();
}

} // namespace tarvo
