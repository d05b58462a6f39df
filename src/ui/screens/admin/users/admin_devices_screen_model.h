#pragma once

#include "data/admin/admin_device_records.h"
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
class SnackBarQueue;

// The devices page: the shared devices list narrowed by a last user and a
// search; rename, remove one, or remove all but this device one after
// another under a progress bar, each asked for first. The list is never
// edited here: a change reloads the shared list.
class AdminDevicesScreenModel : public AdminListScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QStringList userNames READ userNames NOTIFY userNamesChanged)
    Q_PROPERTY(QString selectedUser READ selectedUser NOTIFY selectedUserChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *devices READ devices CONSTANT)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY emptyTextChanged)
    Q_PROPERTY(Confirmation confirmation READ confirmation NOTIFY confirmationChanged)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY confirmTitleChanged)
    Q_PROPERTY(QString confirmMessage READ confirmMessage NOTIFY confirmMessageChanged)
    Q_PROPERTY(QString renameText READ renameText NOTIFY renameTextChanged)
    Q_PROPERTY(qreal progress READ progress NOTIFY progressChanged)

public:
    enum class Confirmation { None, Delete, DeleteAll, Rename };
    Q_ENUM(Confirmation)
    // The last-seen tone and the application's icon, as QML reads a row.
    enum class Tone { Muted = int(DeviceLastSeenTone::muted), Available = int(DeviceLastSeenTone::available),
                      Pending = int(DeviceLastSeenTone::pending) };
    Q_ENUM(Tone)
    enum class Icon { Generic = int(DeviceIconKind::generic), Android = int(DeviceIconKind::android),
                      Iphone = int(DeviceIconKind::iphone), Television = int(DeviceIconKind::television),
                      Web = int(DeviceIconKind::web), Computer = int(DeviceIconKind::computer) };
    Q_ENUM(Icon)

    explicit AdminDevicesScreenModel(QObject *parent = nullptr);
    ~AdminDevicesScreenModel() override;

    QString query() const { return m_query; }
    void setQuery(const QString &text);
    QStringList userNames() const { return m_userNames; }
    QString selectedUser() const { return m_user.value_or(QString()); }
    RecordListModelBase *devices() const { return m_rows; }
    const RecordListModel<AdminDeviceRow> &rows() const { return *m_rows; }
    QString emptyText() const;
    Confirmation confirmation() const { return m_confirmation; }
    QString confirmTitle() const;
    QString confirmMessage() const;
    QString renameText() const { return m_confirmation == Confirmation::Rename ? m_target.name : QString(); }
    qreal progress() const { return m_progress; }

    // "All" (an empty name), or a user chip: choosing the chosen one again
    // chooses none.
    Q_INVOKABLE void chooseUser(const QString &name);
    Q_INVOKABLE void requestDelete(int row);
    Q_INVOKABLE void requestRename(int row);
    // Nothing to remove (only this device): no question.
    Q_INVOKABLE void requestDeleteAll();
    // The rename's text; ignored by the other questions.
    Q_INVOKABLE void confirm(const QString &text = QString());
    Q_INVOKABLE void cancelConfirmation();

signals:
    void queryChanged();
    void userNamesChanged();
    void selectedUserChanged();
    void emptyTextChanged();
    void confirmationChanged();
    void confirmTitleChanged();
    void confirmMessageChanged();
    void renameTextChanged();
    void progressChanged();

private:
    void rebuild() override;
    const QList<DeviceInfoDto> &all() const;
    QCoro::Task<void> runDelete(QString id);
    QCoro::Task<void> runRename(QString id, QString name);
    QCoro::Task<void> runDeleteAll(QStringList ids);
    void finish(const QString &text, bool failure);

    RecordListModel<AdminDeviceRow> *m_rows = nullptr;
    QStringList m_userNames;
    QString m_query;
    std::optional<QString> m_user;
    Confirmation m_confirmation = Confirmation::None;
    AdminDeviceRow m_target;
    QStringList m_targets;
    qreal m_progress = 0;
    FlowGeneration m_actions;
};

} // namespace tarvo
