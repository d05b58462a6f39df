/*
 * Runs the upload and removal of the server's splash screen as detached coroutines, with m_busy
 * letting one in at a time. The public methods check the state, set the flags and publish before
 * starting a flow. Each flow awaits the repository, reports a failure, and touches the model again
 * only if its ticket still holds.
 */
#include "ui/screens/admin/settings/branding_splash_model.h"

#include "data/admin/admin_settings_repository.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "ui/components/admin/admin_request.h"
#include "ui/components/chrome/app_notices.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>
#include <server_core/errors.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcBrandingSplashCategory, "tarvotv.ui.admin.settings.splash")
const QLoggingCategory &lcBrandingSplash() { return lcBrandingSplashCategory(); }

} // namespace

BrandingSplashModel::BrandingSplashModel(QObject *parent) : AdminScreenModel(parent) {}

// Closing m_lifetime makes a suspended flow find its ticket lapsed, so it returns before writing
// to the destroyed model.
BrandingSplashModel::~BrandingSplashModel() { m_lifetime.close(); }

QString BrandingSplashModel::address() const
{
    return m_services.settings ? m_services.settings->splashscreenAddress(m_version) : QString();
}

QString BrandingSplashModel::confirmMessage() const
{
    const AppLocalizations t = currentAppLocalizations();
    return t.deleteConfirmMessage(t.adminBrandingSplashName());
}

void BrandingSplashModel::upload(const QUrl &file)
{
    if (m_busy || file.isEmpty())
        return;
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    // Must be set before the call below: a QCoro task runs at once up to its first suspension, so
    // a flow that ends early, as with no repository, clears the flag before runDetached() even
    // gets it.
    m_busy = true;
    m_notifier.publish();
    runDetached(uploadFlow(path), lcBrandingSplash, "uploading the splash screen");
}

void BrandingSplashModel::requestDelete()
{
    if (m_busy)
        return;
    m_confirming = true;
    m_notifier.publish();
}

void BrandingSplashModel::cancelDelete()
{
    m_confirming = false;
    m_notifier.publish();
}

void BrandingSplashModel::confirmDelete()
{
    // upload() does not look at m_confirming, so one may have started while the question was open;
    // the question then stays open.
    if (!m_confirming || m_busy)
        return;
    m_confirming = false;
    m_busy = true;
    m_notifier.publish();
    runDetached(deleteFlow(), lcBrandingSplash, "removing the splash screen");
}

QCoro::Task<void> BrandingSplashModel::uploadFlow(QString path)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<AdminSettingsRepository> repository = m_services.settings;
    const QPointer<SnackBarQueue> bars = snackBars(); // a failure is told even after the page is left
    std::exception_ptr failure;
    try {
        if (!repository)
            throw StateError("The branding page has no repository");
        co_await repository->uploadSplashscreen(path);
    } catch (...) {
        qCWarning(lcBrandingSplash) << "the splash screen upload failed:" << failureReason();
        failure = std::current_exception();
    }
    const AppLocalizations t = currentAppLocalizations();
    if (failure && bars)
        bars->show(t.adminBrandingSplashUploadFailed(), 4000, SnackBarQueue::Tone::Error);
    // Members may be used only past this check; bars is a local guarded pointer and works without
    // the model.
    if (!alive)
        co_return;
    m_busy = false;
    if (!failure) {
        // Only a success counts up, say from 3 to 4, and address() then asks for version 4; after
        // a failure the address stays as it was.
        ++m_version;
        notify(t.adminBrandingSplashUploaded(), false);
    }
    m_notifier.publish();
}

QCoro::Task<void> BrandingSplashModel::deleteFlow()
{
    const FlowTicket alive = m_lifetime.join(this);
    const QPointer<SnackBarQueue> bars = snackBars();
    const auto [failure] = co_await adminRequest(m_services.settings, &AdminSettingsRepository::deleteSplashscreen);
    const AppLocalizations t = currentAppLocalizations();
    if (failure && bars)
        bars->show(t.adminSettingsSaveFailed(describeError(failure, t)), 4000, SnackBarQueue::Tone::Error);
    if (!alive)
        co_return;
    m_busy = false;
    if (!failure) {
        ++m_version;
        notify(t.adminBrandingSplashDeleted(), false);
    }
    m_notifier.publish();
}

} // namespace tarvo
