#pragma once

// The diagnostics page: the captured log entries newest first with a
// category filter, which actions are enabled, the report sent to the active
// server (one upload at a time), and copies to the clipboard.

#include "ui/screens/settings/settings_screen_model.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

class LogService;
class SettingsServices;
struct LogEntry;

struct DiagnosticsLogRow {
    QString title;   // "14:03:22  INFO  network"
    QString message;
    QString error;
    int level = 0;   // LogLevel
    int source = 0;  // index into the service's entries
    bool operator==(const DiagnosticsLogRow &) const = default;
};

// What the page's action rows allow.
struct DiagnosticsEnablement {
    bool send = false;
    bool copy = false;
    bool clear = false;
    bool filter = false;
    bool operator==(const DiagnosticsEnablement &) const = default;
};
DiagnosticsEnablement diagnosticsEnablement(bool loggingOn, int entryCount, bool canUpload, bool sending);
QString diagnosticsSendSubtitle(bool loggingOn, bool canUpload, const QString &unavailableReason, int entryCount);
// The text in place of an empty list; `filter` is a LogCategory or none.
QString diagnosticsEmptyText(bool loggingOn, std::optional<int> filter, int entryCount);
// "Seerr login" for seerr; "All categories" for none.
QString diagnosticsCategoryLabel(std::optional<int> category);
// "HH:mm:ss  LEVEL  category"
QString diagnosticsEntryTitle(const LogEntry &entry);

class DiagnosticsSettingsScreenModel : public SettingsScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *entries READ entries CONSTANT)
    Q_PROPERTY(bool loggingEnabled READ loggingEnabled NOTIFY stateChanged)
    Q_PROPERTY(int entryCount READ entryCount NOTIFY stateChanged)
    Q_PROPERTY(int shownCount READ shownCount NOTIFY stateChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY stateChanged)
    Q_PROPERTY(bool sendEnabled READ sendEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool copyEnabled READ copyEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool clearEnabled READ clearEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool filterEnabled READ filterEnabled NOTIFY stateChanged)
    Q_PROPERTY(QString sendSubtitle READ sendSubtitle NOTIFY stateChanged)
    Q_PROPERTY(QString reportsHeader READ reportsHeader NOTIFY stateChanged)
    Q_PROPERTY(QString recentHeader READ recentHeader NOTIFY stateChanged)
    Q_PROPERTY(QString filterLabel READ filterLabel NOTIFY stateChanged)
    // The LogCategory filtered, -1 for all.
    Q_PROPERTY(int filterCategory READ filterCategory NOTIFY stateChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY stateChanged)
    // The filter sheet's rows: [{value, label}], value -1 for all.
    Q_PROPERTY(QVariantList filterOptions READ filterOptions CONSTANT)
    // The page's fixed texts by name (title, enableLogging, ...).
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

public:
    explicit DiagnosticsSettingsScreenModel(QObject *parent = nullptr);
    DiagnosticsSettingsScreenModel(SettingsServices &services, QObject *parent = nullptr);
    ~DiagnosticsSettingsScreenModel() override;

    QAbstractItemModel *entries() const { return m_rows; }
    bool loggingEnabled() const;
    int entryCount() const { return m_total; }
    int shownCount() const { return m_rows->count(); }
    bool sending() const { return m_sending; }
    bool sendEnabled() const { return enablement().send; }
    bool copyEnabled() const { return enablement().copy; }
    bool clearEnabled() const { return enablement().clear; }
    bool filterEnabled() const { return enablement().filter; }
    QString sendSubtitle() const;
    QString reportsHeader() const;
    QString recentHeader() const;
    QString filterLabel() const { return diagnosticsCategoryLabel(m_filter); }
    int filterCategory() const { return m_filter.value_or(-1); }
    QString emptyText() const { return diagnosticsEmptyText(loggingEnabled(), m_filter, m_total); }
    QVariantList filterOptions() const;
    static QVariantMap texts();

    // The sheet's answer: a category, or -1 for all.
    Q_INVOKABLE void setFilter(int category);
    Q_INVOKABLE void sendReport();
    Q_INVOKABLE void copyAll();
    Q_INVOKABLE void copyEntry(int row);
    Q_INVOKABLE void clearLogs();
    QCoro::Task<void> runSendReport();

signals:
    void stateChanged();
    // A short outcome for the snack bar (replacing the one shown).
    void message(const QString &text);

private:
    void attached(SettingsServices &services) override;
    void rebuild();
    DiagnosticsEnablement enablement() const;

    RecordListModel<DiagnosticsLogRow> *m_rows;
    QList<int> m_sources;
    int m_total = 0;
    bool m_sending = false;
    std::optional<int> m_filter;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
