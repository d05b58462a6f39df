/*
 * Turns download events and server messages into system notifications through a facility that may
 * be null. Until initialize() has succeeded, the show calls return without showing anything.
 * Progress has its own id and is throttled by the time and key of the last one let through.
 * Completions, failures, storage warnings and server messages share a second id, so a newer one
 * replaces the one before. Failures to show or dismiss progress are only logged, while those of
 * the other notifications reach the caller.
 */
#include "data/downloads/download_notification_service.h"

#include "l10n/app_localizations.h"

#include "server_core/errors.h"

#include <async_support/clock.h>

#include <QLoggingCategory>

#include <cmath>
#include <stdexcept>

namespace tarvo {

Q_LOGGING_CATEGORY(lcDownloadNotifications, "tarvotv.downloads.notifications")


DownloadNotificationService::DownloadNotificationService(std::shared_ptr<NotificationFacility> facility,
                                                         std::shared_ptr<Clock> clock)
    : m_facility(std::move(facility)), m_clock(std::move(clock))
{
    if (!m_clock)
        throw std::invalid_argument("the download notifications need a clock");
}

QCoro::Task<> DownloadNotificationService::initialize()
{
    // A repeated call does nothing after success. After a failure the flag is still false, so a
    // later call tries again.
    if (m_initialized)
        co_return;
    if (!m_facility)
        throw std::runtime_error("this platform has no notification area");
    // The local pointer keeps the facility alive while the coroutine is suspended.
    const std::shared_ptr<NotificationFacility> facility = m_facility;
    co_await facility->initialize();
    m_initialized = true;
}

void DownloadNotificationService::requestPermissionIfNeeded()
{
    if (m_initialized && !m_permissionAsked)
        m_permissionAsked = true;
}

QCoro::Task<> DownloadNotificationService::showProgress(int batchIndex, int batchSize, QString label, double fraction)
{
    if (!m_initialized)
        co_return;
    // A fraction of 0.424 becomes 42, and a negative one becomes -1, the mark for an unknown
    // share.
    const int percent = fraction >= 0 ? int(std::lround(fraction * 100)) : -1;
    // A change of label, batch position or whole percent makes a new key; 0.421 and 0.424 give the
    // same one.
    const QString key = label + QLatin1Char('\n') + QString::number(batchIndex) + QLatin1Char('/')
                        + QString::number(batchSize) + QLatin1Char('\n') + QString::number(percent);
    if (m_lastProgressKey == key)
        co_return;
    const qint64 now = m_clock->elapsedMs();
    // A dropped update stores neither time nor key, so the same progress can still be shown once
    // 1.5 s have passed.
    if (m_lastProgressAt && now - *m_lastProgressAt < 1500)
        co_return;
    // Both marks are set before the call, so a notification that fails to show also counts for the
    // throttle.
    m_lastProgressAt = now;
    m_lastProgressKey = key;
    const AppLocalizations &l10n = currentAppLocalizations();
    // batchIndex counts finished items, so with 2 of 5 finished the title names item 3 of 5.
    const QString title = batchSize >= 2 ? l10n.downloadNotificationRunningBatch(batchIndex + 1, batchSize)
                                         : l10n.downloadNotificationRunning();
    const QString body = percent < 0 ? l10n.downloadNotificationStarting(label)
                                     : l10n.downloadNotificationProgress(label, percent);
    const std::shared_ptr<NotificationFacility> facility = m_facility;
    try {
        co_await facility->show(kProgressId, title, body);
    } catch (...) {
        // A progress notification that cannot be shown is skipped.
        qCDebug(lcDownloadNotifications).noquote() << "a progress notification was skipped:" << failureReason();
    }
}

QCoro::Task<> DownloadNotificationService::showComplete(std::optional<QString> seriesName, int count, QString label)
{
    if (!m_initialized)
        co_return;
    // Without the old key, a next download with the same label and percent is not taken for a
    // repeat. The 1.5 s limit still holds.
    m_lastProgressKey.reset();
    const AppLocalizations &l10n = currentAppLocalizations();
    // A count of 0 is treated as one item, in the title here and in the body below.
    const QString title = l10n.downloadNotificationCompleteTitle(std::max(count, 1));
    QString body;
    if (count < 2)
        body = l10n.downloadNotificationSaved(label);
    else if (!seriesName)
        body = l10n.downloadNotificationSavedCount(count);
    else
        body = l10n.downloadNotificationSeriesEpisodes(*seriesName, count);
    const std::shared_ptr<NotificationFacility> facility = m_facility;
    co_await facility->show(kOneOffId, title, body);
}

QCoro::Task<> DownloadNotificationService::showError(QString message, QString label, bool othersActive)
{
    (void)othersActive; // a foreground state of other platforms
    if (!m_initialized)
        co_return;
    m_lastProgressKey.reset();
    const AppLocalizations &l10n = currentAppLocalizations();
    const QString title = l10n.downloadNotificationFailedTitle();
    const QString body = l10n.downloadNotificationFailedBody(label, message);
    const std::shared_ptr<NotificationFacility> facility = m_facility;
    co_await facility->show(kOneOffId, title, body);
}

QCoro::Task<> DownloadNotificationService::showStorageFull(int count, QString label, QString sizeText)
{
    if (!m_initialized)
        co_return;
    // The progress key is kept here, so an unchanged progress text stays suppressed after the
    // warning.
    const AppLocalizations &l10n = currentAppLocalizations();
    const QString title = l10n.autoDownloadStorageFullTitle();
    const QString body = l10n.autoDownloadStorageFullBody(count, label, sizeText);
    const std::shared_ptr<NotificationFacility> facility = m_facility;
    co_await facility->show(kOneOffId, title, body);
}

QCoro::Task<bool> DownloadNotificationService::showRemoteMessage(std::optional<QString> title, QString text)
{
    if (!m_initialized)
        co_return false;
    const AppLocalizations &l10n = currentAppLocalizations();
    // A missing or blank title falls back to the general one, and a blank text likewise.
    const QString shownTitle = title && !title->trimmed().isEmpty() ? title->trimmed()
                                                                    : l10n.serverMessagesNotificationTitle();
    const QString body = text.trimmed().isEmpty() ? l10n.serverMessagesNotificationReceived() : text.trimmed();
    const std::shared_ptr<NotificationFacility> facility = m_facility;
    co_await facility->show(kOneOffId, shownTitle, body);
    co_return true;
}

QCoro::Task<> DownloadNotificationService::dismiss()
{
    // Cleared even before initialisation, so progress equal to the dismissed one can appear again.
    m_lastProgressKey.reset();
    if (!m_initialized)
        co_return;
    const std::shared_ptr<NotificationFacility> facility = m_facility;
    try {
        co_await facility->cancel(kProgressId);
    } catch (...) {
        qCDebug(lcDownloadNotifications).noquote() << "the progress notification was not dismissed:" << failureReason();
    }
}

} // namespace tarvo
