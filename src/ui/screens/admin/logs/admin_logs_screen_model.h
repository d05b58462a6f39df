#pragma once

#include "ui/components/admin/admin_screen_model.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>
#include <server_core/models/admin.h>

#include <QAbstractListModel>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace tarvo {

class LogText;
class SnackBarQueue;
class Timer;

struct AdminLogFileRow {
    QString name;
    QString subtitle; // size · age
    bool live = false; // the newest file, while newest first
    bool operator==(const AdminLogFileRow &) const = default;
};

// "/admin/logs": the server's log files by modification time.
class AdminLogsScreenModel : public AdminListScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool newestFirst READ newestFirst NOTIFY newestFirstChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *files READ files CONSTANT)

public:
    explicit AdminLogsScreenModel(QObject *parent = nullptr);
    ~AdminLogsScreenModel() override;

    bool newestFirst() const { return m_newestFirst; }
    RecordListModelBase *files() const { return m_rows; }
    const RecordListModel<AdminLogFileRow> &rows() const { return *m_rows; }

    Q_INVOKABLE void toggleOrder();

signals:
    void newestFirstChanged();

private:
    void rebuild();
    QCoro::Task<void> fetch(FlowTicket ticket) override;

    RecordListModel<AdminLogFileRow> *m_rows = nullptr;
    QList<LogFileInfo> m_files;
    bool m_newestFirst = true;
};

// The lines a log viewer shows: views into one text, numbered as kept.
class AdminLogLinesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the log viewer")
public:
    enum Role { NumberRole = Qt::UserRole + 1, TextRole, ToneRole, PartsRole };
    enum class Tone { Plain, Error, Warning, Info, Debug };
    Q_ENUM(Tone)

    explicit AdminLogLinesModel(QObject *parent = nullptr);
    ~AdminLogLinesModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void reset(std::shared_ptr<const LogText> text, std::vector<qsizetype> shown, QString query);
    QString lineAt(int row) const;

private:
    std::shared_ptr<const LogText> m_text;
    std::vector<qsizetype> m_shown;
    QString m_query;
};

// "/admin/logs/:fileName": one log file, its lines filtered by a level and a
// search (on a worker, the search after a pause in typing), copied whole or
// saved as text.
class AdminLogViewerScreenModel : public AdminListScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY fileNameChanged)
    Q_PROPERTY(QString failureTitle READ failureTitle NOTIFY fileNameChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QString level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(QString matchesText READ matchesText NOTIFY matchesTextChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY matchesTextChanged)
    Q_PROPERTY(QString suggestedFileName READ suggestedFileName NOTIFY fileNameChanged)
    Q_PROPERTY(tarvo::AdminLogLinesModel *lines READ lines CONSTANT)

public:
    static constexpr int kSearchPauseMs = 200;

    explicit AdminLogViewerScreenModel(QObject *parent = nullptr);
    ~AdminLogViewerScreenModel() override;

    QString fileName() const { return m_fileName; }
    void setFileName(const QString &name);
    QString failureTitle() const;
    QString query() const { return m_query; }
    void setQuery(const QString &text);
    QString level() const { return m_level; }
    // "" (All), "ERR", "WRN", "INF" or "DBG".
    void setLevel(const QString &level);
    QString matchesText() const;
    bool empty() const { return !loading() && !failed() && m_lines->rowCount() == 0; }
    QString suggestedFileName() const;
    AdminLogLinesModel *lines() const { return m_lines; }
    // Whether the filter in force is the one last asked for (tests wait on it).
    bool filterSettled() const { return m_appliedQuery == m_query && m_appliedLevel == m_level && !m_filtering; }

    Q_INVOKABLE void copyAll();
    // A local file path or file: URL; an empty one (cancelled) does nothing.
    Q_INVOKABLE void saveTo(const QString &target);

signals:
    void fileNameChanged();
    void queryChanged();
    void levelChanged();
    void matchesTextChanged();

private:
    void attached() override;
    void scheduleFilter(bool now);
    QCoro::Task<void> fetch(FlowTicket ticket) override;
    QCoro::Task<void> refilter();
    QCoro::Task<void> runSave(QString path);

    AdminLogLinesModel *m_lines = nullptr;
    std::shared_ptr<const LogText> m_text;
    std::unique_ptr<Timer> m_pause;
    QString m_fileName;
    QString m_query;
    QString m_level;
    QString m_appliedQuery;
    QString m_appliedLevel;
    bool m_filtering = false;
    FlowGeneration m_filters;
    FlowGeneration m_actions;
};

} // namespace tarvo
