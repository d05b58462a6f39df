#pragma once

// What every administration screen model opens with. QML makes one with its
// parent only, and it takes the engine's administration services and snack
// bars as its component begins; C++ code and tests hand them to the model's
// second constructor, which ends with `attachServices`. Either way
// `attached()` runs once, with the services in `m_services` (the system
// clock where none was given), and the page's properties are published
// after it.
//
// A page that shows one of the shared administration lists (users, devices,
// libraries, repositories) is an `AdminListScreenModel`: it watches that list
// while it lives, builds its rows again whenever the list changes, and reads
// as a spinner until the list's first value and as the failure's text when it
// has none. A page that loads its own list (backups, API keys, log files, a
// log) is an `AdminLoadingScreenModel`: `reload()` fetches it again under a
// ticket a newer reload supersedes, and the page reads as loading until it
// arrives and as the failure's words when it does not.

#include "ui/components/admin/admin_services.h"
#include "util/models/property_notifier.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>

#include <memory>

class QQmlEngine;

namespace tarvo {

class AdminDataHub;
class AdminMaintenanceRepository;
class CachedQueryBase;
class SnackBarQueue;

class AdminScreenModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)

public:
    ~AdminScreenModel() override;

    void classBegin() override;
    void componentComplete() override {}

protected:
    explicit AdminScreenModel(QObject *parent);

    // The C++ constructor's last step: the services are given.
    void attachServices(AdminCollaborators services, SnackBarQueue *snackBars = nullptr);
    // Runs once, when the services are known (from the engine or given).
    virtual void attached() {}
    // What else a page reads from its engine before it is attached.
    virtual void beginWithEngine(QQmlEngine *) {}

    bool isAttached() const { return m_attached; }
    // The services' shared administration lists; none without them.
    std::shared_ptr<AdminDataHub> dataHub() const;
    SnackBarQueue *snackBars() const { return m_snackBars; }
    // A snack bar for `ms` milliseconds, in the error tone for a failure;
    // nothing without snack bars.
    void notify(const QString &text, bool failure, int ms = 4000) const;

    AdminCollaborators m_services;
    // Over the page's own properties and its base's: the page starts it at
    // the end of its constructor and publishes after each change.
    PropertyNotifier m_notifier{this, &AdminScreenModel::staticMetaObject};

private:
    QPointer<SnackBarQueue> m_snackBars;
    bool m_attached = false;
};

class AdminListScreenModel : public AdminScreenModel {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)

public:
    ~AdminListScreenModel() override;

    bool loading() const;
    bool failed() const;
    QString errorText() const;

signals:
    void loadingChanged();
    void failedChanged();
    void errorTextChanged();

protected:
    // Which of the hub's lists the page shows.
    using ListOf = CachedQueryBase &(*)(AdminDataHub &);
    // Without a hub the page reads as loading when `loadingWithoutHub`.
    AdminListScreenModel(ListOf list, bool loadingWithoutHub, QObject *parent);

    // The rows again from the list (and the page's own choices).
    virtual void rebuild() = 0;
    // The hub, watched; the page's derived state follows `rebuild()`.
    void attached() override;

    std::shared_ptr<AdminDataHub> m_hub;

private:
    ListOf m_list;
    bool m_loadingWithoutHub;
    CachedQueryBase *m_watched = nullptr;
};

class AdminLoadingScreenModel : public AdminScreenModel {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)

public:
    ~AdminLoadingScreenModel() override;

    bool loading() const { return m_loading; }
    bool failed() const { return !m_error.isEmpty(); }
    QString errorText() const { return m_error; }

    Q_INVOKABLE void reload();

signals:
    void loadingChanged();
    void failedChanged();
    void errorTextChanged();

protected:
    // `category` and `what` name a load that fails in the log.
    AdminLoadingScreenModel(const QLoggingCategory &(*category)(), const char *what, QObject *parent);

    // The page's fetch: it awaits its list and, while `ticket` holds, shows
    // it; what it throws is shown as the failure.
    virtual QCoro::Task<void> fetch(FlowTicket ticket) = 0;
    // The failure's words; describeError's by default.
    virtual QString failureText(const std::exception_ptr &failure) const;
    // reload()'s flow, for a step that waits for the list.
    QCoro::Task<void> load();
    // The task, key, backup and log pages' requests; a StateError without.
    std::shared_ptr<AdminMaintenanceRepository> maintenance() const;

    FlowGeneration m_loads;

private:
    const QLoggingCategory &(*m_category)();
    const char *m_what;
    bool m_loading = true;
    QString m_error;
};

} // namespace tarvo
