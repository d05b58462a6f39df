#pragma once

// The activity log's screen: the server's user/system tabs over the pager,
// the severity and date-range filters on what is loaded, the rows grouped
// under day headers, the next page near the end of the list, a reload on a
// new log entry from the server, and one entry's details.

#include "ui/screens/admin/dashboard/activity_date_range_picker.h"
#include "ui/components/admin/admin_screen_model.h"
#include "util/models/property_notifier.h"
#include <server_core/models/admin.h>
#include "util/models/record_list_model.h"

#include <QDate>
#include <QMetaObject>
#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

class ActivityPager;
struct AdminDashboardSource;

// One row of the list: a day header, or an entry with its group edges.
struct AdminActivityRow {
    QString header;
    QString name;
    QString overview;
    QString time;
    int tone = 0;
    bool firstInGroup = false;
    bool lastInGroup = false;
    bool isHeader = false;
    bool operator==(const AdminActivityRow &) const = default;
};

class AdminActivityScreenModel : public AdminScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int filter READ filter NOTIFY filterChanged)
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT)
    Q_PROPERTY(tarvo::RecordListModelBase *rows READ rows CONSTANT)
    Q_PROPERTY(Body body READ body NOTIFY bodyChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY hasMoreChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(int loadedCount READ loadedCount NOTIFY loadedCountChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY countTextChanged)
    Q_PROPERTY(bool hasDateRange READ hasDateRange NOTIFY hasDateRangeChanged)
    Q_PROPERTY(QString dateRangeText READ dateRangeText NOTIFY dateRangeTextChanged)
    Q_PROPERTY(QDate rangeFrom READ rangeFrom NOTIFY rangeFromChanged)
    Q_PROPERTY(QDate rangeTo READ rangeTo NOTIFY rangeToChanged)
    Q_PROPERTY(QDate firstAllowedDate READ firstAllowedDate CONSTANT)
    Q_PROPERTY(QDate lastAllowedDate READ lastAllowedDate CONSTANT)
    Q_PROPERTY(bool severityMenuShown READ severityMenuShown NOTIFY severityMenuShownChanged)
    Q_PROPERTY(bool severitySelected READ severitySelected NOTIFY severitySelectedChanged)
    Q_PROPERTY(QString severityText READ severityText NOTIFY severityTextChanged)
    Q_PROPERTY(QStringList severityChoices READ severityChoices NOTIFY severityChoicesChanged)
    Q_PROPERTY(int severityIndex READ severityIndex NOTIFY severityIndexChanged)
    Q_PROPERTY(tarvo::ActivityDateRangePicker *picker READ picker CONSTANT)

public:
    // What the body shows, first match wins.
    enum class Body { Loading, Failed, List, Empty };
    Q_ENUM(Body)
    // A row's indicator and the detail badge, as dashboard_activity draws them.
    enum class Tone { Error, Warning, Information, Other };
    Q_ENUM(Tone)

    explicit AdminActivityScreenModel(QObject *parent = nullptr);
    ~AdminActivityScreenModel() override;

    int filter() const;
    QStringList tabs() const;
    RecordListModelBase *rows() const { return m_rows; }
    const RecordListModel<AdminActivityRow> &rowList() const { return *m_rows; }
    Body body() const;
    QString errorText() const;
    bool hasMore() const;
    bool loading() const;
    int loadedCount() const;
    QString countText() const;
    bool hasDateRange() const { return m_from.has_value(); }
    QString dateRangeText() const;
    QDate rangeFrom() const { return m_from.value_or(QDate()); }
    QDate rangeTo() const { return m_to.value_or(QDate()); }
    QDate firstAllowedDate() const;
    QDate lastAllowedDate() const;
    bool severityMenuShown() const;
    bool severitySelected() const { return m_severity.has_value(); }
    QString severityText() const;
    // "All severities" first, then the loaded severities and the selected one, sorted.
    QStringList severityChoices() const;
    int severityIndex() const;
    ActivityDateRangePicker *picker() const { return m_picker; }

    // A tab: another filter clears the list and loads its first page.
    Q_INVOKABLE void selectTab(int index);
    Q_INVOKABLE void refresh();
    // The view is near the end of the list: the next page, when there is one.
    Q_INVOKABLE void loadMore();
    // An index of severityChoices: 0 clears the choice.
    Q_INVOKABLE void chooseSeverity(int index);
    // Both days included, in either order; outside the allowed days they are clamped.
    Q_INVOKABLE void setDateRange(const QDate &from, const QDate &to);
    Q_INVOKABLE void clearDates();
    // The picker opened on the range set (or today); applyPicker() sets what it picked.
    Q_INVOKABLE void openPicker();
    Q_INVOKABLE void applyPicker();
    // The entry of a row: title, badge tone and severity, time, overview,
    // the short overview when it adds to it, and the type line; empty for a header.
    Q_INVOKABLE QVariantMap detail(int row) const;
    // The next entry row from `row` in the direction, -1 past the end.
    Q_INVOKABLE int nextEntryRow(int row, int direction) const;

signals:
    void filterChanged();
    void bodyChanged();
    void errorTextChanged();
    void hasMoreChanged();
    void loadingChanged();
    void loadedCountChanged();
    void countTextChanged();
    void hasDateRangeChanged();
    void dateRangeTextChanged();
    void rangeFromChanged();
    void rangeToChanged();
    void severityMenuShownChanged();
    void severitySelectedChanged();
    void severityTextChanged();
    void severityChoicesChanged();
    void severityIndexChanged();

private:
    void completed() override;
    void rebuild();
    QDateTime now() const;

    std::unique_ptr<ActivityPager> m_pager;
    RecordListModel<AdminActivityRow> *m_rows = nullptr;
    ActivityDateRangePicker *m_picker = nullptr;
    QList<ActivityLogEntry> m_shown;
    QList<int> m_rowEntry;
    std::optional<QString> m_severity;
    std::optional<QDate> m_from;
    std::optional<QDate> m_to;
    QMetaObject::Connection m_events;
};

} // namespace tarvo
