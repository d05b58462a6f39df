#pragma once

// The activity screen's date-range picker: a month grid whose highlighted
// day the arrows move (a day sideways, a week up or down) within the allowed
// days; Select picks the range's start, then its end (an end before the
// start swaps them), and Select once more starts again. The month shown
// follows the highlighted day.

#include <QDate>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvo {

class ActivityDateRangePicker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the activity screen's model")
    Q_PROPERTY(QDate highlighted READ highlighted NOTIFY changed)
    Q_PROPERTY(int month READ month NOTIFY changed) // 0-based, as the month grid counts
    Q_PROPERTY(int year READ year NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool complete READ complete NOTIFY changed)
    // Days as `dayKey` numbers, so that the grid's cells follow every move
    // and pick: the allowed bounds, the highlighted day, the range picked
    // (0 for both ends while none is).
    Q_PROPERTY(int firstKey READ firstKey NOTIFY changed)
    Q_PROPERTY(int lastKey READ lastKey NOTIFY changed)
    Q_PROPERTY(int highlightedKey READ highlightedKey NOTIFY changed)
    Q_PROPERTY(int rangeStartKey READ rangeStartKey NOTIFY changed)
    Q_PROPERTY(int rangeEndKey READ rangeEndKey NOTIFY changed)

public:
    explicit ActivityDateRangePicker(QObject *parent = nullptr) : QObject(parent) {}

    // Opens on the range given (or on `today` when none), within [first, last].
    void openOn(const QDate &first, const QDate &last, const QDate &today, std::optional<QDate> from,
                std::optional<QDate> to);

    QDate highlighted() const { return m_highlighted; }
    int month() const { return m_highlighted.month() - 1; }
    int year() const { return m_highlighted.year(); }
    // "March 2025".
    QString title() const;
    // A start is picked (the end is the start until another day is).
    bool complete() const { return m_from.has_value(); }
    std::optional<QDate> from() const { return m_from; }
    std::optional<QDate> to() const { return m_from ? std::optional<QDate>(m_to.value_or(*m_from)) : std::nullopt; }

    Q_INVOKABLE void move(int days);
    Q_INVOKABLE void pick();
    // The grid's days by their parts (month 0-based), free of time zones.
    Q_INVOKABLE void pickParts(int year, int month, int day);
    // A grid day (month 0-based) as yyyymmdd, which orders as the days do.
    Q_INVOKABLE static int dayKey(int year, int month, int day) { return year * 10000 + (month + 1) * 100 + day; }
    static int keyOf(const QDate &date) { return date.isValid() ? dayKey(date.year(), date.month() - 1, date.day()) : 0; }
    int firstKey() const { return keyOf(m_first); }
    int lastKey() const { return keyOf(m_last); }
    int highlightedKey() const { return keyOf(m_highlighted); }
    int rangeStartKey() const { return m_from ? keyOf(*m_from) : 0; }
    int rangeEndKey() const { return m_from ? keyOf(*to()) : 0; }

signals:
    void changed();

private:
    void pickDay(const QDate &day);

    QDate m_first;
    QDate m_last;
    QDate m_highlighted;
    std::optional<QDate> m_from;
    std::optional<QDate> m_to;
};

} // namespace tarvo
