/*
 * Runs the load cycle shared by the achievements pages. New services or the end of QML creation
 * lead to reload, which detaches load; load resolves the service and client, awaits the page's own
 * fetch and then lowers the loading flag. All loads draw their tickets from one generation object,
 * so only the newest may finish the cycle. The free helpers at the top accept a null services
 * pointer, which lets pages ask before they have been given any.
 */
#include "ui/screens/achievements/achievements_page_model.h"

#include "data/services/achievements_service.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

Q_LOGGING_CATEGORY(lcAchievementsPage, "tarvotv.achievements.page")

namespace tarvo {

std::shared_ptr<AchievementsService> achievementsOf(const AchievementsScreenServices *services)
{
    return services ? services->achievements : nullptr;
}

std::shared_ptr<AchievementsPoller> pollerOf(const AchievementsScreenServices *services)
{
    return services ? services->poller : nullptr;
}

std::shared_ptr<MediaServerClient> activeClientOf(const AchievementsScreenServices *services)
{
    // Both the pointer and the function are tested, as calling an empty std::function throws. The
    // client is asked for on each call, so a later load picks up a changed one.
    return services && services->activeClient ? services->activeClient() : nullptr;
}

AchievementsPageModel::AchievementsPageModel(QObject *parent) : TakesEngineParts(parent) {}

// Makes outstanding tickets stale, so a fetch that resumes later leaves the destroyed model alone.
AchievementsPageModel::~AchievementsPageModel() { m_loads.close(); }

void AchievementsPageModel::setServices(AchievementsScreenServices *services)
{
    if (services == m_services)
        return;
    m_services = services;
    emit servicesChanged();
    // During QML creation the first load is left to componentComplete; loading here too would
    // request twice, and perhaps before the page's arguments are set. After completion, changed
    // services load at once.
    if (!m_madeInQml || m_complete)
        reload();
}

void AchievementsPageModel::takeFromEngine() { m_madeInQml = true; }

void AchievementsPageModel::componentComplete()
{
    m_complete = true;
    reload();
}

void AchievementsPageModel::reload()
{
    runDetached(load(), lcAchievementsPage, "loading an achievements page");
}

void AchievementsPageModel::retry()
{
    // Raised before the load, since reload itself leaves the flag as it is.
    setLoading(true);
    reload();
}

QCoro::Task<void> AchievementsPageModel::load()
{
    const FlowTicket ticket = m_loads.start(this);
    std::shared_ptr<AchievementsService> achievements = service();
    std::shared_ptr<MediaServerClient> active = client();
    if (achievements && active) {
        co_await fetch(std::move(achievements), std::move(active), ticket);
        // A stale load must not lower the flag: the newer load still needs it, or the model no
        // longer exists.
        if (!ticket)
            co_return;
    } else {
        clearResults();
    }
    setLoading(false);
}

std::shared_ptr<AchievementsService> AchievementsPageModel::service() const
{
    return achievementsOf(m_services);
}

std::shared_ptr<AchievementsPoller> AchievementsPageModel::poller() const { return pollerOf(m_services); }

namespace {
// A free coroutine with its arguments held by value, so waiting for the poll does not depend on
// the model that asked staying alive.
QCoro::Task<void> refreshSocialOf(std::shared_ptr<AchievementsPoller> poller, std::shared_ptr<MediaServerClient> client)
{
    if (poller)
        co_await poller->refreshSocial(std::move(client));
}
} // namespace

QCoro::Task<void> AchievementsPageModel::refreshSocial(std::shared_ptr<MediaServerClient> client) const
{
    return refreshSocialOf(poller(), std::move(client));
}

std::shared_ptr<MediaServerClient> AchievementsPageModel::client() const
{
    return activeClientOf(m_services);
}

bool AchievementsPageModel::reportWrite(bool ok, const std::optional<QString> &message)
{
    if (ok)
        return true;
    emit writeFailed(message.value_or(QString()));
    return false;
}

void AchievementsPageModel::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

} // namespace tarvo
