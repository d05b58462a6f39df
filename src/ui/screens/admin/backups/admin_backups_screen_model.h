#pragma once

#include "data/admin/admin_maintenance_records.h"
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

class SnackBarQueue;

struct AdminBackupRow {
    QString name;
    QString subtitle; // date | size, then the path on a line of its own
    bool operator==(const AdminBackupRow &) const = default;
};

// "/admin/backups": the server's backups, newest first; create one with
// chosen contents under a progress dialog, show one's manifest, restore one
// after four questions (Cancel focused in each).
class AdminBackupsScreenModel : public AdminListScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool creating READ creating NOTIFY creatingChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressTextChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *backups READ backups CONSTANT)
    Q_PROPERTY(QString manifestTitle READ manifestTitle NOTIFY manifestChanged)
    Q_PROPERTY(QString manifestText READ manifestText NOTIFY manifestChanged)
    Q_PROPERTY(int restoreStep READ restoreStep NOTIFY restoreChanged)
    Q_PROPERTY(QString restoreMessage READ restoreMessage NOTIFY restoreChanged)
    Q_PROPERTY(QString restoreConfirmLabel READ restoreConfirmLabel NOTIFY restoreChanged)

public:
    explicit AdminBackupsScreenModel(QObject *parent = nullptr);
    ~AdminBackupsScreenModel() override;

    bool creating() const { return m_creating; }
    // "Creating backup...", "Restoring backup..." while one runs; else empty.
    QString progressText() const { return m_progress; }
    RecordListModelBase *backups() const { return m_rows; }
    const RecordListModel<AdminBackupRow> &rows() const { return *m_rows; }
    QString manifestTitle() const { return m_manifestTitle; }
    QString manifestText() const { return m_manifestText; }
    // 0: no restore asked; 1 to 4: the question shown.
    int restoreStep() const { return m_restoreStep; }
    QString restoreMessage() const;
    QString restoreConfirmLabel() const;

    Q_INVOKABLE void create(bool metadata, bool subtitles, bool trickplay);
    Q_INVOKABLE void viewManifest(int row);
    Q_INVOKABLE void closeManifest();
    Q_INVOKABLE void requestRestore(int row);
    // The shown question answered yes: the next one, or the restore itself.
    Q_INVOKABLE void confirmRestoreStep();
    Q_INVOKABLE void cancelRestore();

signals:
    void creatingChanged();
    void progressTextChanged();
    void manifestChanged();
    void restoreChanged();

private:
    QCoro::Task<void> fetch(FlowTicket ticket) override;
    QString failureText(const std::exception_ptr &failure) const override;
    QCoro::Task<void> runCreate(bool metadata, bool subtitles, bool trickplay);
    QCoro::Task<void> runManifest(QString path, QString name);
    QCoro::Task<void> runRestore(QString path);

    RecordListModel<AdminBackupRow> *m_rows = nullptr;
    QList<BackupRecord> m_shown; // sorted, as the rows
    bool m_creating = false;
    QString m_progress;
    QString m_manifestTitle;
    QString m_manifestText;
    int m_restoreStep = 0;
    BackupRecord m_restoring;
    FlowGeneration m_actions;
};

} // namespace tarvo
