/*
 * Declares the row type and the model behind the task page. The page binds to properties computed
 * from the cached task, and calls the invokable methods, which end in the private coroutine run
 * when something is to be sent. Removal takes two steps that share m_removal: a request stores the
 * index, and a confirmation or cancellation clears it. The hub, the poller and the connection
 * belong together and are renewed by watchTask when the task id changes.
 */
#pragma once

#include "data/admin/admin_task_records.h"
#include "data/admin/cached_query.h"
#include "ui/screens/admin/tasks/admin_trigger_draft.h"
#include "ui/components/admin/admin_screen_model.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

class AdminDataHub;
// Only declared here although a unique_ptr holds it, so the destructor must be defined in the
// .cpp, where the complete type is known.
class AdminQueryPoller;
class SnackBarQueue;

struct AdminTriggerRow {
    QString description;
    QString limit; // "Time limit: 2 hours", or empty
    int icon = 0;  // AdminTaskDetailScreenModel::TriggerIcon
    bool operator==(const AdminTriggerRow &) const = default;
};

// "/admin/tasks/:taskId": one task read again every 5 s while shown, its
// state with run or stop, its last run and its triggers. Adding or
// removing a trigger (removal asked first) sends the whole list.
class AdminTaskDetailScreenModel : public AdminScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(QString name READ name NOTIFY taskChanged)
    Q_PROPERTY(QString description READ description NOTIFY taskChanged)
    Q_PROPERTY(QString category READ category NOTIFY taskChanged)
    Q_PROPERTY(QString stateText READ stateText NOTIFY taskChanged)
    Q_PROPERTY(RunState runState READ runState NOTIFY taskChanged)
    Q_PROPERTY(double progress READ progress NOTIFY taskChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY taskChanged)
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY taskChanged)
    Q_PROPERTY(QString resultStatus READ resultStatus NOTIFY taskChanged)
    Q_PROPERTY(int resultTone READ resultTone NOTIFY taskChanged)
    Q_PROPERTY(QString resultStarted READ resultStarted NOTIFY taskChanged)
    Q_PROPERTY(QString resultEnded READ resultEnded NOTIFY taskChanged)
    Q_PROPERTY(QString resultDuration READ resultDuration NOTIFY taskChanged)
    Q_PROPERTY(QString resultError READ resultError NOTIFY taskChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *triggers READ triggers CONSTANT)
    Q_PROPERTY(tarvo::AdminTriggerDraft *draft READ draft CONSTANT)
    Q_PROPERTY(QString removalMessage READ removalMessage NOTIFY removalChanged)
    Q_PROPERTY(bool confirmingRemoval READ confirmingRemoval NOTIFY removalChanged)

public:
    // Idle also covers the time before a task is loaded, so start() checks for a task separately.
    // Cancelling still counts as running, and progress continues to be shown in it.
    enum class RunState { Idle, Running, Cancelling };
    Q_ENUM(RunState)
    enum class TriggerIcon { Daily, Weekly, Interval, Startup, Other };
    Q_ENUM(TriggerIcon)

    explicit AdminTaskDetailScreenModel(QObject *parent = nullptr);
    ~AdminTaskDetailScreenModel() override;

    QString taskId() const { return m_taskId; }
    void setTaskId(const QString &id);
    bool loading() const;
    bool failed() const;
    QString errorText() const;
    QString name() const;
    QString description() const;
    QString category() const;
    QString stateText() const;
    RunState runState() const;
    // From 0 to 1, or -1 when there is no progress to show.
    double progress() const;
    QString progressText() const;
    bool hasResult() const;
    QString resultStatus() const;
    // An AdminTaskTones::Tone passed as int; Muted when there is no last run.
    int resultTone() const;
    QString resultStarted() const;
    QString resultEnded() const;
    QString resultDuration() const;
    QString resultError() const;
    // This list and the draft are created in the constructor and never replaced, as their CONSTANT
    // properties promise; only their contents change.
    RecordListModelBase *triggers() const { return m_triggers; }
    const RecordListModel<AdminTriggerRow> &triggerRows() const { return *m_triggers; }
    AdminTriggerDraft *draft() const { return m_draft; }
    QString removalMessage() const;
    bool confirmingRemoval() const { return m_removal.has_value(); }

    Q_INVOKABLE void retry();
    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    // The dialog's choices appended to the triggers as last shown.
    Q_INVOKABLE void addDraftTrigger();
    // Only remembers the index and raises the question; nothing is sent before
    // confirmRemoveTrigger. An index outside the present list is ignored.
    Q_INVOKABLE void requestRemoveTrigger(int index);
    Q_INVOKABLE void confirmRemoveTrigger();
    Q_INVOKABLE void cancelRemoveTrigger();

signals:
    void taskIdChanged();
    void loadingChanged();
    void failedChanged();
    void errorTextChanged();
    void taskChanged();
    void removalChanged();

private:
    // Selects both the repository call and the failure message. Adding and removing share one
    // call, so they are told apart only for the message.
    enum class Change { start, stop, add, remove };
    void attached() override;
    void watchTask();
    void rebuild();
    const TaskInfo *task() const;
    CachedQuery<TaskInfo> *query() const;
    QCoro::Task<void> run(Change change, QString taskId, QList<TaskTriggerInfo> triggers);

    // Owns the queries that m_poller refers to. Members are destroyed in reverse order, so it has
    // to stay declared before the poller.
    std::shared_ptr<AdminDataHub> m_hub;
    std::unique_ptr<AdminQueryPoller> m_poller;
    RecordListModel<AdminTriggerRow> *m_triggers = nullptr;
    AdminTriggerDraft *m_draft = nullptr;
    QString m_taskId;
    // Index into the present task's triggers while a removal awaits its answer; unset otherwise.
    std::optional<int> m_removal;
    // The link to the watched query's changed signal, kept so that watchTask can cut it before
    // linking another.
    QMetaObject::Connection m_watch;
    // Each run takes a ticket from it and checks that ticket after waiting; the destructor closes
    // it.
    FlowGeneration m_actions;
};

} // namespace tarvo
