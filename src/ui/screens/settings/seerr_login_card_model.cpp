#include "ui/screens/settings/seerr_login_card_model.h"

#include "data/repositories/seerr_repository.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "preference/seerr_preferences.h"
#include "preference/user_preferences.h"
#include "ui/screens/settings/seerr_config_screen_model.h"
#include "ui/screens/settings/settings_panel_model.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <server_core/errors.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

namespace {
Q_LOGGING_CATEGORY(lcSeerrLogin, "tarvotv.settings.seerrlogin")
using D = PreferenceDeclarations;

QCoro::Task<void> discardSignIn(QCoro::Task<bool> signIn) { co_await std::move(signIn); }
} // namespace

SeerrLoginCardModel::SeerrLoginCardModel(QObject *parent) : QObject(parent) { m_notifier.start(); }

SeerrLoginCardModel::SeerrLoginCardModel(SettingsServices &services, SeerrConfigScreenModel *page, QObject *parent)
    : SeerrLoginCardModel(parent)
{
    m_services = &services;
    setPage(page);
}

SeerrLoginCardModel::~SeerrLoginCardModel() { m_lifetime.close(); }

void SeerrLoginCardModel::classBegin()
{
    if (!m_services)
        m_services = qmlSingleton<SettingsServices>(qmlEngine(this));
}

void SeerrLoginCardModel::setPage(SeerrConfigScreenModel *page)
{
    if (m_page == page)
        return;
    disconnect(m_pageConnection);
    m_page = page;
    if (page) {
        m_pageConnection = connect(page, &SeerrConfigScreenModel::changed, this, [this] {
            const bool wasSignedIn = form() == SignedIn;
            m_notifier.publish();
            if (!wasSignedIn && form() == SignedIn) {
                m_error.clear();
                m_notifier.publish();
                emit signedInNow();
            }
        });
    }
    emit pageChanged();
    m_notifier.publish();
}

SeerrLoginCardModel::Form SeerrLoginCardModel::form() const
{
    if (!m_page || m_page->statusLoading())
        return Loading;
    if (m_page->statusDisabled())
        return Unavailable;
    return m_page->signedIn() ? SignedIn : SignInForm;
}

QString SeerrLoginCardModel::accountName() const
{
    const QString name = m_page ? m_page->accountName().trimmed() : QString();
    return name.isEmpty() ? currentAppLocalizations().seerr() : name;
}

void SeerrLoginCardModel::setAuthType(const QString &type)
{
    if (m_busy || (type == m_authType && m_error.isEmpty()))
        return;
    m_authType = type == QLatin1String("local") ? type : QStringLiteral("jellyfin");
    m_error.clear();
    m_notifier.publish();
}

void SeerrLoginCardModel::credentialsEdited()
{
    if (m_error.isEmpty())
        return;
    m_error.clear();
    m_notifier.publish();
}

void SeerrLoginCardModel::submitSignIn(const QString &userName, const QString &password)
{
    runDetached(discardSignIn(signIn(userName, password)), lcSeerrLogin, "signing in to the request service");
}

void SeerrLoginCardModel::submitSignOut() { runDetached(signOut(), lcSeerrLogin, "signing out of the request service"); }

QCoro::Task<bool> SeerrLoginCardModel::signIn(QString userName, QString password)
{
    if (!canSignIn(userName) || !m_services || !m_services->session)
        co_return false;
    const FlowTicket alive = m_lifetime.join(this);
    m_busy = true;
    m_error.clear();
    m_notifier.publish();
    const std::shared_ptr<SeerrRepository> repository = m_services->session->seerrRepository();
    std::exception_ptr failure;
    try {
        if (!repository)
            throw StateError("No request service for this session.");
        // The user name without its outer spaces; the password as typed.
        co_await repository->loginWithQuorvane(userName.trimmed(), password, m_authType);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive)
        co_return false;
    if (!failure)
        co_await afterAccountChange();
    if (!alive)
        co_return false;
    m_busy = false;
    m_error = failure ? describeSeerrSignInError(failure, currentAppLocalizations()) : QString();
    m_notifier.publish();
    co_return !failure;
}

QCoro::Task<void> SeerrLoginCardModel::signOut()
{
    if (m_busy || !m_services || !m_services->session)
        co_return;
    const FlowTicket alive = m_lifetime.join(this);
    m_busy = true;
    m_error.clear();
    m_notifier.publish();
    const std::shared_ptr<SeerrRepository> repository = m_services->session->seerrRepository();
    std::exception_ptr failure;
    try {
        if (!repository)
            throw StateError("No request service for this session.");
        co_await repository->logoutVelkora();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive)
        co_return;
    // The service stays on: the sign-in form comes back.
    co_await afterAccountChange();
    if (!alive)
        co_return;
    m_busy = false;
    m_error = failure ? describeSeerrSignInError(failure, currentAppLocalizations()) : QString();
    m_notifier.publish();
}

// Both flags on (the per-user one first), the profile pushed and the status read again.
QCoro::Task<void> SeerrLoginCardModel::afterAccountChange()
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<SettingsSession> session = m_services ? m_services->session : nullptr;
    const std::shared_ptr<UserPreferences> preferences = m_services ? m_services->preferences : nullptr;
    const std::shared_ptr<SeerrPreferences> seerr = session ? session->seerrPreferences() : nullptr;
    if (seerr)
        co_await seerr->setEnabled(true);
    if (preferences)
        co_await preferences->set(D::seerrEnabled, true);
    if (!alive)
        co_return;
    if (session)
        session->pushPersonalizationSync();
    if (m_page)
        co_await m_page->loadStatus(false);
}

} // namespace tarvo
