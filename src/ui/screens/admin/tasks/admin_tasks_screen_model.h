#pragma once

#include "ui/components/admin/admin_screen_model.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

class AdminDataHub;
class AdminQueryPoller;
class SnackBarQueue;
struct TaskInfo;

// One task as the list shows it; `category` heads its section.
struct AdminTaskRow {
    QString taskId;
    QString name;
    QString category;
    bool running = false;
    bool cancelling = false;
    double progress = -1; // 0..1, -1: none
    QString statusText;   // "43%", "Running...", "Never run", the last run
    int tone = 0;         // AdminTasksScreenModel::Tone
    int icon = 0;         // AdminTasksScreenModel::Icon
    bool operator==(const AdminTaskRow &) const = default;
};

// How a state and a last run colour a task, as QML reads them.
class AdminTaskTones : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("an enum namespace")
public:
    enum class Tone { Muted, Available, Failed, Pending, Primary };
    Q_ENUM(Tone)
    enum class Icon { Clock, Done, Failed, Cancelled, Info, Running, Cancelling };
    Q_ENUM(Icon)
};

AdminTaskRow adminTaskRow(const TaskInfo &task, const QDateTime &now);

// "/admin/tasks": the server's tasks by category, read again every 5 s while
// shown, started and stopped from their rows.
class AdminTasksScreenModel : public AdminListScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList categories READ categories NOTIFY categoriesChanged)
    Q_PROPERTY(QString filter READ filter NOTIFY filterChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY emptyTextChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *tasks READ tasks CONSTANT)

public:
    explicit AdminTasksScreenModel(QObject *parent = nullptr);
    ~AdminTasksScreenModel() override;

    QStringList categories() const { return m_categories; }
    QString filter() const { return m_filter.value_or(QString()); }
    QString emptyText() const;
    RecordListModelBase *tasks() const { return m_rows; }
    const RecordListModel<AdminTaskRow> &rows() const { return *m_rows; }

    // An empty name is "All"; the chosen category again chooses none.
    Q_INVOKABLE void chooseCategory(const QString &category);
    Q_INVOKABLE void start(int row);
    Q_INVOKABLE void stop(int row);

signals:
    void categoriesChanged();
    void filterChanged();
    void emptyTextChanged();

private:
    void attached() override;
    void rebuild() override;
    QString failureText(const std::exception_ptr &failure) const override;
    QCoro::Task<void> run(QString taskId, bool starting);

    std::unique_ptr<AdminQueryPoller> m_poller;
    RecordListModel<AdminTaskRow> *m_rows = nullptr;
    QStringList m_categories;
    std::optional<QString> m_filter;
    FlowGeneration m_actions;
};

} // namespace tarvo
