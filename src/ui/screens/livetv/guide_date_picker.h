#pragma once

// The guide's date picker: a month of days from a week back to two weeks
// ahead, opened on the guide's day. The arrows move the highlighted day (a
// day sideways, a week up or down) and stop at the range's ends; Select picks
// it. The month shown follows the highlighted day. Opening while it is open
// does nothing.

#include <QDate>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tarvo {

class GuideDatePicker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the guide's screen model")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(QDate earliest READ earliest NOTIFY changed)
    Q_PROPERTY(QDate latest READ latest NOTIFY changed)
    Q_PROPERTY(QDate highlighted READ highlighted NOTIFY changed)
    Q_PROPERTY(int month READ month NOTIFY changed) // 0-based, as the month grid counts
    Q_PROPERTY(int year READ year NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)

public:
    static constexpr int kDaysBack = 7;
    static constexpr int kDaysAhead = 14;

    // today: the present day; picked: what a chosen day does.
    GuideDatePicker(std::function<QDate()> today, std::function<void(QDate)> picked, QObject *parent = nullptr);

    bool isOpen() const { return m_open; }
    QDate earliest() const { return m_today.addDays(-kDaysBack); }
    QDate latest() const { return m_today.addDays(kDaysAhead); }
    QDate highlighted() const { return m_highlighted; }
    int month() const { return m_highlighted.month() - 1; }
    int year() const { return m_highlighted.year(); }
    QString title() const;

    // Opens on the day (kept inside the range); false when already open.
    bool openOn(const QDate &day);
    bool selectable(const QDate &day) const { return day >= earliest() && day <= latest(); }
    // The month grid's days by their parts (month 0-based), free of time zones.
    Q_INVOKABLE bool selectableDay(int year, int month, int day) const { return selectable(QDate(year, month + 1, day)); }
    Q_INVOKABLE bool isHighlighted(int year, int month, int day) const { return m_highlighted == QDate(year, month + 1, day); }
    Q_INVOKABLE void pickParts(int year, int month, int day) { pickDay(QDate(year, month + 1, day)); }
    // Moves the highlight by days, stopping at the range's ends.
    Q_INVOKABLE void move(int days);
    void highlight(const QDate &day);
    // Picks the highlighted day (or the given one) and closes.
    Q_INVOKABLE void pick();
    void pickDay(const QDate &day);
    Q_INVOKABLE void cancel();

signals:
    void changed();

private:
    std::function<QDate()> m_todayFn;
    std::function<void(QDate)> m_picked;
    QDate m_today;
    QDate m_highlighted;
    bool m_open = false;
};

} // namespace tarvo
