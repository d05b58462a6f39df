/*
 * Runs the shared start of administration pages, and the loading, failure and reload state of
 * pages with one list. Services come in through takeFromEngine() or attachGiven(), and both lead
 * to attachServices(), which calls the virtual attached(). There a list page either watches one of
 * the hub's lists and rebuilds on each change, or runs load(), which awaits the subclass's
 * fetch(). loading(), failed() and errorText() read whichever source the page was constructed
 * with: a null m_list means that it fetches for itself.
 */
#include "ui/components/admin/admin_screen_model.h"

#include "data/admin/admin_data_hub.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "ui/components/chrome/app_notices.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>
#include <server_core/errors.h>

#include <QQmlEngine>

namespace tarvo {

// A value, once there, wins over the status: a list that has one reads as neither loading nor
// failed, even when a later request ends in error.
bool adminListLoading(const CachedQueryBase *query, bool hasValue)
{
    return query && !hasValue && query->status() != CachedQueryBase::Status::error;
}

bool adminListFailed(const CachedQueryBase *query, bool hasValue)
{
    return query && !hasValue && query->status() == CachedQueryBase::Status::error;
}

QString adminListError(const CachedQueryBase *query, bool hasValue)
{
    return adminListFailed(query, hasValue) ? describeError(query->error(), currentAppLocalizations()) : QString();
}

AdminScreenModel::AdminScreenModel(QObject *parent) : TakesEngineParts(parent) {}

AdminScreenModel::~AdminScreenModel() = default;

void AdminScreenModel::takeFromEngine()
{
    // A page already given its services by attachGiven() keeps them.
    if (m_attached)
        return;
    QQmlEngine *engine = engineOf(this);
    beginWithEngine(engine);
    AdminServices *services = qmlSingleton<AdminServices>(engine);
    attachServices(services ? services->parts : AdminCollaborators{}, qmlSingleton<SnackBarQueue>(engine));
}

void AdminScreenModel::componentComplete()
{
    m_complete = true;
    completed();
}

void AdminScreenModel::attachGiven(AdminCollaborators services, SnackBarQueue *snackBars)
{
    // Set without running completed(), so attached() already sees isComplete() as true.
    m_complete = true;
    attachServices(std::move(services), snackBars);
}

void AdminScreenModel::attachServices(AdminCollaborators services, SnackBarQueue *snackBars)
{
    m_attached = true;
    m_snackBars = snackBars;
    m_services = std::move(services);
    if (!m_services.clock)
        m_services.clock = Clock::system();
    // The page is whole by now, and nothing has read it yet.
    m_notifier.start();
    // m_services has to be filled before this, as overrides read it; the publish() after it tells
    // QML what they changed.
    attached();
    m_notifier.publish();
}

SnackBarQueue *AdminScreenModel::snackBars() const
{
    return m_snackBars;
}

std::shared_ptr<AdminDataHub> AdminScreenModel::dataHub() const
{
    return m_services.hub ? m_services.hub() : nullptr;
}

void AdminScreenModel::notify(const QString &text, bool failure, int ms) const
{
    if (m_snackBars)
        m_snackBars->show(text, ms, failure ? SnackBarQueue::Tone::Error : SnackBarQueue::Tone::Plain);
}

AdminListScreenModel::AdminListScreenModel(ListOf list, bool loadingWithoutHub, QObject *parent)
    : AdminScreenModel(parent)
    , m_list(list)
    , m_loadingWithoutHub(loadingWithoutHub)
{
}

AdminListScreenModel::AdminListScreenModel(const QLoggingCategory &(*category)(), const char *what, QObject *parent)
    : AdminScreenModel(parent)
    , m_category(category)
    , m_what(what)
{
}

AdminListScreenModel::~AdminListScreenModel()
{
    // Closed first, so a load still awaiting finds its ticket void and leaves without touching the
    // page.
    m_loads.close();
    if (!m_watched)
        return;
    // The page's rows are gone: no rebuild on the way out.
    disconnect(m_watched, nullptr, this, nullptr);
    m_watched->unwatch();
}

void AdminListScreenModel::attached()
{
    if (!m_list) {
        reload();
        return;
    }
    // The member keeps the hub alive for as long as m_watched points at one of its lists.
    m_hub = dataHub();
    if (!m_hub)
        return;
    m_watched = &m_list(*m_hub);
    connect(m_watched, &CachedQueryBase::changed, this, [this] { rebuild(); });
    m_watched->watch();
    // The list may hold a value already, so the rows are built without waiting for a change.
    rebuild();
}

bool AdminListScreenModel::loading() const
{
    // m_fetching starts out true, so the page reads as loading even before its first load() runs.
    if (!m_list)
        return m_fetching;
    if (!m_watched)
        return m_loadingWithoutHub;
    return adminListLoading(m_watched, m_watched->hasValue());
}

bool AdminListScreenModel::failed() const
{
    if (!m_list)
        return !m_fetchError.isEmpty();
    return m_watched && adminListFailed(m_watched, m_watched->hasValue());
}

QString AdminListScreenModel::errorText() const
{
    if (!m_list)
        return m_fetchError;
    return failed() ? failureText(m_watched->error()) : QString();
}

void AdminListScreenModel::reload()
{
    if (!m_list) {
        runDetached(load(), m_category, m_what);
        return;
    }
    if (m_watched)
        m_watched->invalidate();
}

QCoro::Task<void> AdminListScreenModel::fetch(FlowTicket) { co_return; }

QString AdminListScreenModel::failureText(const std::exception_ptr &failure) const
{
    return describeError(failure, currentAppLocalizations());
}

std::shared_ptr<AdminMaintenanceRepository> AdminListScreenModel::maintenance() const
{
    if (!m_services.maintenance)
        throw StateError("The administration page has no repository");
    return m_services.maintenance;
}

QCoro::Task<void> AdminListScreenModel::load()
{
    const FlowTicket ticket = m_loads.start(this);
    m_fetching = true;
    m_fetchError.clear();
    m_notifier.publish();
    std::exception_ptr failure;
    try {
        co_await fetch(ticket);
    } catch (...) {
        failure = std::current_exception(); // shown in the page's error view
    }
    // Either a newer load now owns m_fetching and m_fetchError or the page is gone, so nothing may
    // be written here.
    if (!ticket)
        co_return;
    if (failure)
        m_fetchError = failureText(failure);
    m_fetching = false;
    m_notifier.publish();
}

} // namespace tarvo
