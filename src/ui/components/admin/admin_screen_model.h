#pragma once

// What every administration screen model opens with. QML makes one with its
// parent only, and it takes the engine's administration services and snack
// bars as its component begins; C++ code and tests make a
// `WithAdminServices<Page>`, which hands them over as it is made. Either way
// `attached()` runs once, with the services in `m_services` (the system
// clock where none was given), and the page's properties are published
// after it. `completed()` runs when QML completes the component; a page made
// by C++ code is complete from the start (`isComplete()`), and runs it only
// when asked (`componentComplete()`).
//
// A page of one list is an `AdminListScreenModel`: it reads as loading until
// the list's first value, as the failure's words when there is none, and as
// busy while one of its actions runs; `reload()` asks for the list again.
// The list is one of the shared administration lists (users, devices,
// libraries, repositories, tasks, the installed plugins), watched while the
// page lives and built into rows again whenever it changes, or one the page
// fetches itself (backups, API keys, log files, a log, the live TV set-up)
// under a ticket a newer reload supersedes.

#include "ui/components/admin/admin_services.h"
#include <qml_singletons/engine_parts.h>
#include "util/models/property_notifier.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>

#include <memory>
#include <utility>

class QQmlEngine;

namespace tarvo {

class AdminDataHub;
class AdminMaintenanceRepository;
class AdminServices;
class CachedQueryBase;
class SnackBarQueue;

class AdminScreenModel : public TakesEngineParts<QmlMade<>> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)

public:
    ~AdminScreenModel() override;

    void componentComplete() override;

protected:
    explicit AdminScreenModel(QObject *parent);

    // A page made by C++ code: complete, and the services given.
    void attachGiven(AdminCollaborators services, SnackBarQueue *snackBars);
    // Runs once, when the services are known (from the engine or given).
    virtual void attached() {}
    // Runs when the component is complete: the page's first work that
    // waits for what QML sets on it.
    virtual void completed() {}
    bool isComplete() const { return m_complete; }
    // What else a page reads from its engine before it is attached.
    virtual void beginWithEngine(QQmlEngine *) {}

    bool isAttached() const { return m_attached; }
    // The services' shared administration lists; none without them.
    std::shared_ptr<AdminDataHub> dataHub() const;
    SnackBarQueue *snackBars() const;
    // A snack bar for `ms` milliseconds, in the error tone for a failure;
    // nothing without snack bars.
    void notify(const QString &text, bool failure, int ms = 4000) const;

    AdminCollaborators m_services;
    // Over the page's own properties and its base's: it takes its first look
    // as the services arrive, and the page publishes after each change.
    PropertyNotifier m_notifier{this, &AdminScreenModel::staticMetaObject};

private:
    void takeFromEngine() override;

    void attachServices(AdminCollaborators services, SnackBarQueue *snackBars);

    QPointer<SnackBarQueue> m_snackBars;
    bool m_attached = false;
    bool m_complete = false;
};

// How a watched list reads: a spinner until its first value, the failure's
// text when it has none.
bool adminListLoading(const CachedQueryBase *query, bool hasValue);
bool adminListFailed(const CachedQueryBase *query, bool hasValue);
QString adminListError(const CachedQueryBase *query, bool hasValue);

// An administration page made by C++ code (tests): the page as QML makes
// it, then its services and snack bars handed over.
template <class Page>
class WithAdminServices final : public Page {
public:
    explicit WithAdminServices(AdminCollaborators services, SnackBarQueue *snackBars = nullptr,
                               QObject *parent = nullptr)
        : Page(parent)
    {
        this->attachGiven(std::move(services), snackBars);
    }
};

class AdminListScreenModel : public AdminScreenModel {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    ~AdminListScreenModel() override;

    bool loading() const;
    bool failed() const;
    QString errorText() const;
    // One of the page's actions runs.
    bool busy() const { return m_busy; }

    // The list again: the shared list asked for anew, or the page's own
    // fetched again.
    Q_INVOKABLE void reload();
    // The error view's Retry.
    Q_INVOKABLE void retry() { reload(); }

signals:
    void loadingChanged();
    void failedChanged();
    void errorTextChanged();
    void busyChanged();

protected:
    // Which of the hub's lists the page shows: `hubList<&AdminDataHub::users>`.
    using ListOf = CachedQueryBase &(*)(AdminDataHub &);
    template <auto list>
    static CachedQueryBase &hubList(AdminDataHub &hub)
    {
        return (hub.*list)();
    }
    // A page of a shared list; without a hub it reads as loading when
    // `loadingWithoutHub`.
    AdminListScreenModel(ListOf list, bool loadingWithoutHub, QObject *parent);
    // A page that fetches its own list; `category` and `what` name a load
    // that fails in the log.
    AdminListScreenModel(const QLoggingCategory &(*category)(), const char *what, QObject *parent);

    // A shared list's page: its rows again from the list (and the page's
    // own choices).
    virtual void rebuild() {}
    // A fetching page's fetch: it awaits its list and, while `ticket` holds,
    // shows it; what it throws is shown as the failure.
    virtual QCoro::Task<void> fetch(FlowTicket ticket);
    // The failure's words; describeError's by default.
    virtual QString failureText(const std::exception_ptr &failure) const;
    // A shared list is watched from here on; a fetching page loads its list.
    void attached() override;
    // reload()'s fetch, for a step that waits for the list.
    QCoro::Task<void> load();
    // The task, key, backup and log pages' requests; a StateError without.
    std::shared_ptr<AdminMaintenanceRepository> maintenance() const;

    std::shared_ptr<AdminDataHub> m_hub;
    FlowGeneration m_loads;
    bool m_busy = false;

private:
    ListOf m_list = nullptr;
    bool m_loadingWithoutHub = false;
    CachedQueryBase *m_watched = nullptr;
    const QLoggingCategory &(*m_category)() = nullptr;
    const char *m_what = nullptr;
    bool m_fetching = true;
    QString m_fetchError;
};

} // namespace tarvo
