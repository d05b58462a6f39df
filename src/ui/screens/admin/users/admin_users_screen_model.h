#pragma once

#include "data/admin/admin_user_records.h"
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

namespace tarvo {

class AdminDataHub;
class SnackBarQueue;

// One user card: the record and the address of its own image (only a
// delegate that exists loads it).
struct AdminUserCard {
    AdminUserRow user;
    QString imageUrl;
    bool operator==(const AdminUserCard &) const = default;
};

// The users page: the shared users list searched by name, and the enable,
// disable and delete actions, each asked for first in one confirmation at
// a time. Outcomes go to the snack bars; the list is never edited here (a
// change reloads the shared list).
class AdminUsersScreenModel : public AdminListScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY emptyTextChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *users READ users CONSTANT)
    Q_PROPERTY(Confirmation confirmation READ confirmation NOTIFY confirmationChanged)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY confirmTitleChanged)
    Q_PROPERTY(QString confirmMessage READ confirmMessage NOTIFY confirmMessageChanged)
    Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY confirmLabelChanged)

public:
    enum class Confirmation { None, Disable, Enable, Delete };
    Q_ENUM(Confirmation)

    explicit AdminUsersScreenModel(QObject *parent = nullptr);
    ~AdminUsersScreenModel() override;

    QString query() const { return m_query; }
    void setQuery(const QString &text);
    QString emptyText() const;
    RecordListModelBase *users() const { return m_cards; }
    const RecordListModel<AdminUserCard> &cards() const { return *m_cards; }
    Confirmation confirmation() const { return m_confirmation; }
    QString confirmTitle() const;
    QString confirmMessage() const;
    QString confirmLabel() const;

    // Asks to disable (or enable) or delete the user of a card; the signed-in
    // administrator's own card offers neither.
    Q_INVOKABLE void requestToggle(int row);
    Q_INVOKABLE void requestDelete(int row);
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancelConfirmation();

signals:
    void queryChanged();
    void emptyTextChanged();
    void confirmationChanged();
    void confirmTitleChanged();
    void confirmMessageChanged();
    void confirmLabelChanged();

private:
    // The snack bar, logged when the change was done.
    void tellDone(const QString &text, bool failure);
    void rebuild() override;
    void ask(Confirmation kind, int row);
    QCoro::Task<void> runToggle(AdminUserRow user, bool disable);
    QCoro::Task<void> runDelete(AdminUserRow user);

    RecordListModel<AdminUserCard> *m_cards = nullptr;
    QList<AdminUserRow> m_all;
    QString m_query;
    Confirmation m_confirmation = Confirmation::None;
    AdminUserRow m_target;
    FlowGeneration m_actions;
};

} // namespace tarvo
