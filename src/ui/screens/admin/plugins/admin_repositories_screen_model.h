#pragma once

#include "ui/components/admin/admin_screen_model.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>
#include <server_core/models/admin.h>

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
class SnackBarQueue;

// One repository as its row shows it, with its place in the server's list.
struct AdminRepositoryRow {
    int originalIndex = 0;
    QString title;  // the name, or "(unnamed)"
    QString url;
    bool enabled = true;
    bool operator==(const AdminRepositoryRow &) const = default;
};

// The repositories page: the server's list in a chosen display order; add,
// edit (in the repository dialog), remove after a question and enable or
// disable. Every change is made to a copy of the last loaded list at the
// row's place in the server's order and sent whole in one request; a failed
// save keeps showing the list as loaded.
class AdminRepositoriesScreenModel : public AdminListScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(Sort sort READ sort WRITE setSort NOTIFY changed)
    Q_PROPERTY(QStringList sortLabels READ sortLabels CONSTANT)
    Q_PROPERTY(tarvo::RecordListModelBase *repositories READ repositories CONSTANT)
    Q_PROPERTY(QString confirmMessage READ confirmMessage NOTIFY changed)
    // The dialog: whether it edits a row (else it adds), and what it starts with.
    Q_PROPERTY(bool dialogEditing READ dialogEditing NOTIFY changed)
    Q_PROPERTY(QString dialogName READ dialogName NOTIFY changed)
    Q_PROPERTY(QString dialogUrl READ dialogUrl NOTIFY changed)
    Q_PROPERTY(bool dialogEnabled READ dialogEnabled NOTIFY changed)

public:
    enum class Sort { DateAddedOldest, DateAddedNewest, AlphabeticalAsc, AlphabeticalDesc };
    Q_ENUM(Sort)

    explicit AdminRepositoriesScreenModel(QObject *parent = nullptr);
    ~AdminRepositoriesScreenModel() override;

    bool empty() const;
    Sort sort() const { return m_sort; }
    void setSort(Sort sort);
    QStringList sortLabels() const;
    RecordListModelBase *repositories() const { return m_rows; }
    const RecordListModel<AdminRepositoryRow> &rows() const { return *m_rows; }
    QString confirmMessage() const;
    bool dialogEditing() const { return m_editing.has_value(); }
    QString dialogName() const { return m_editing ? m_editing->repo.name : QString(); }
    QString dialogUrl() const { return m_editing ? m_editing->repo.url : QString(); }
    bool dialogEnabled() const { return m_editing ? m_editing->repo.enabled : true; }

    Q_INVOKABLE void toggle(int row);
    Q_INVOKABLE void requestRemove(int row);
    Q_INVOKABLE void confirmRemove();
    Q_INVOKABLE void cancelRemove();
    // The dialog opens for a new repository, or filled with the row's.
    Q_INVOKABLE void beginAdd();
    Q_INVOKABLE void beginEdit(int row);
    Q_INVOKABLE bool canSave(const QString &url) const;
    // The dialog's answer: the trimmed name and address and the switch.
    Q_INVOKABLE void saveDialog(const QString &name, const QString &url, bool enabled);
    Q_INVOKABLE void cancelDialog();

signals:
    void changed();
    void dialogAsked();
    void removeAsked();

private:
    struct Target {
        int originalIndex = 0;
        RepositoryInfo repo;
    };

    void rebuild() override;
    QString failureText(const std::exception_ptr &failure) const override;
    QList<RepositoryInfo> loaded() const;
    std::optional<Target> targetAt(int row) const;
    void save(std::optional<QList<RepositoryInfo>> list);
    QCoro::Task<void> runSave(QList<RepositoryInfo> list);

    RecordListModel<AdminRepositoryRow> *m_rows = nullptr;
    Sort m_sort = Sort::DateAddedOldest;
    int m_saving = 0;
    std::optional<Target> m_editing;
    std::optional<Target> m_removing;
    FlowGeneration m_saves;
};

} // namespace tarvo
