/*
 * Feeds the download settings page: getters turn stored preferences into labels and picker rows on
 * request, and coroutines handle the slower calls to the storage services. A change to a watched
 * preference raises one revision counter, which tells the view that the getters' answers may
 * differ. The folder change and the clearing of downloads exclude each other through m_busy.
 * Coroutines join m_lifetime and test their ticket before they use the model again after a
 * suspension. Services may be absent, so getters fall back to empty or default values and actions
 * return early.
 */
#include "ui/screens/settings/download_settings_screen_model.h"

#include "data/downloads/download_helpers.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"
#include "ui/screens/settings/settings_page_rules.h"
#include "ui/screens/settings/settings_panel_model.h"
#include "util/device/platform_detection.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>
#include <QUrl>

namespace tarvo {

namespace {
Q_LOGGING_CATEGORY(lcDownloadSettings, "tarvotv.settings.downloads")

using namespace settings_pages;

// The TV test comes first, so a television gets the tv layout whatever useMobileUi() answers.
DeviceLayout layoutNow()
{
    if (PlatformDetection::isTV())
        return DeviceLayout::tv;
    return PlatformDetection::useMobileUi() ? DeviceLayout::phone : DeviceLayout::desktop;
}

// The subtitle key is left out when there is no text: option(3, "3") gives {value: 3, label: "3"}.
QVariantMap option(const QVariant &value, const QString &label, const QString &subtitle = {})
{
    QVariantMap out{{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
    if (!subtitle.isEmpty())
        out.insert(QStringLiteral("subtitle"), subtitle);
    return out;
}
} // namespace

DownloadSettingsScreenModel::DownloadSettingsScreenModel(QObject *parent) : SettingsScreenModel(parent) {}

DownloadSettingsScreenModel::DownloadSettingsScreenModel(SettingsServices &services, QObject *parent)
    : SettingsScreenModel(parent)
{
    attachServices(services);
}

// Coroutines may still be suspended when the page goes away; closing the lifetime makes their
// tickets test false, so they stop before touching the destroyed model.
DownloadSettingsScreenModel::~DownloadSettingsScreenModel() { m_lifetime.close(); }

void DownloadSettingsScreenModel::attached(SettingsServices &services)
{
    m_preferences = services.preferences;
    if (m_preferences) {
        // One counter covers these keys because the invokable getters have no notify signal of
        // their own; a binding that also reads revision is evaluated again. A getter based on
        // another key needs that key added here.
        m_preferences->watch(this, [this] {
            ++m_revision;
            emit revisionChanged();
        }, UserPreferences::defaultDownloadQuality, UserPreferences::downloadConcurrentCount,
            UserPreferences::downloadStorageLimitMb, UserPreferences::customDownloadPath,
            UserPreferences::imageCacheLimitMb);
    }
    // Not awaited, so attaching does not wait for the figure; until it arrives the initial -1
    // shows as calculating.
    runDetached(refreshStorageUsed(), lcDownloadSettings, "reading the storage used");
}

bool DownloadSettingsScreenModel::showsTvOfflineSwitch() const
{
    return downloadRowShown(DownloadRow::TvOfflineSwitch, layoutNow());
}
bool DownloadSettingsScreenModel::showsWifiOnly() const
{
    return downloadRowShown(DownloadRow::WifiOnlySwitch, layoutNow());
}
bool DownloadSettingsScreenModel::showsLocation() const
{
    return downloadRowShown(DownloadRow::DownloadLocation, layoutNow());
}

bool DownloadSettingsScreenModel::showsAutoDownloads() const
{
    return m_services && m_services->autoDownloads;
}

QString DownloadSettingsScreenModel::storageUsedText() const
{
    // The markers are assigned as literals, so comparing the double exactly works. Other negative
    // values give empty text: -2 shows nothing, while 0 is formatted as a real size.
    if (m_storageUsed == -1)
        return currentAppLocalizations().calculating();
    if (m_storageUsed < 0)
        return {};
    return formatBytes(std::int64_t(m_storageUsed));
}

QCoro::Task<void> DownloadSettingsScreenModel::refreshStorageUsed()
{
    if (!m_services || !m_services->downloads) {
        // Leaving -1 here would show the calculating text for good.
        m_storageUsed = -2;
        emit storageUsedChanged();
        co_return;
    }
    // Both locals live in the coroutine frame: the shared pointer keeps the service alive across
    // the co_await, and the ticket tells afterwards whether the model still exists.
    const FlowTicket ticket = m_lifetime.join(this);
    const std::shared_ptr<SettingsDownloads> downloads = m_services->downloads;
    // Starts as the unreadable value, so the handler has nothing to assign. The handler runs
    // before the ticket test and therefore uses no member.
    double used = -2;
    try {
        used = double(co_await downloads->storageUsed());
    } catch (...) {
        qCWarning(lcDownloadSettings) << "storage used unreadable:" << describeError(std::current_exception(),
                                                                                     currentAppLocalizations());
    }
    if (!ticket)
        co_return;
    m_storageUsed = used;
    emit storageUsedChanged();
}

void DownloadSettingsScreenModel::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

QVariantList DownloadSettingsScreenModel::qualityOptions() const
{
    QVariantList out;
    for (const DownloadQuality quality : kDownloadQualities)
        out.append(option(downloadQualityName(quality), downloadQualityLabel(quality), downloadQualitySubtitle(quality)));
    return out;
}

QVariantList DownloadSettingsScreenModel::concurrentOptions() const
{
    QVariantList out;
    for (int i = 1; i <= 8; ++i)
        out.append(option(i, QString::number(i)));
    return out;
}

QVariantList DownloadSettingsScreenModel::imageCacheOptions() const
{
    const AppLocalizations l10n = currentAppLocalizations();
    QVariantList out;
    // The namespace is spelled out because inside the class the plain name finds the member
    // imageCacheLabel(), which takes no arguments.
    for (const int mib : imageCacheChoices())
        out.append(option(mib, settings_pages::imageCacheLabel(l10n, mib)));
    return out;
}

QString DownloadSettingsScreenModel::storedQuality() const
{
    return m_preferences ? m_preferences->get(UserPreferences::defaultDownloadQuality) : QString();
}

QString DownloadSettingsScreenModel::qualityLabel() const { return downloadQualityTileLabel(storedQuality()); }

int DownloadSettingsScreenModel::storageLimit() const
{
    return m_preferences ? int(m_preferences->get(UserPreferences::downloadStorageLimitMb)) : 0;
}

QString DownloadSettingsScreenModel::storageLimitLabel() const
{
    return storageLimitTileLabel(currentAppLocalizations(), storageLimit());
}

QVariantList DownloadSettingsScreenModel::storageLimitOptions() const
{
    const AppLocalizations l10n = currentAppLocalizations();
    QVariantList out;
    // The choices depend on the limit now stored, so this list is built per call and is not a
    // constant property like the other pickers.
    for (const int mib : storageLimitChoices(storageLimit()))
        out.append(option(mib, storageLimitChoiceLabel(l10n, mib)));
    return out;
}

QString DownloadSettingsScreenModel::locationLabel() const
{
    return downloadLocationLabel(currentAppLocalizations(),
                                 m_preferences ? m_preferences->get(UserPreferences::customDownloadPath) : QString());
}

int DownloadSettingsScreenModel::imageCacheLimit() const
{
    return m_preferences ? int(m_preferences->get(UserPreferences::imageCacheLimitMb)) : 0;
}

QString DownloadSettingsScreenModel::imageCacheLabel() const
{
    return settings_pages::imageCacheLabel(currentAppLocalizations(), imageCacheLimit());
}

int DownloadSettingsScreenModel::concurrentFocus() const
{
    // Without preferences the focus is worked out from a count of 2.
    return concurrentDownloadsFocus(m_preferences ? int(m_preferences->get(UserPreferences::downloadConcurrentCount))
                                                  : 2);
}

int DownloadSettingsScreenModel::imageCacheFocus() const { return settings_pages::imageCacheFocus(imageCacheLimit()); }

void DownloadSettingsScreenModel::chooseQuality(const QString &name)
{
    // An unchanged choice writes nothing. The write is detached, and the view hears of the new
    // value through the watch set up in attached(), not from here.
    if (m_preferences && name != storedQuality())
        runDetached(m_preferences->set(UserPreferences::defaultDownloadQuality, name), lcDownloadSettings,
                    "storing the download quality");
}

void DownloadSettingsScreenModel::chooseConcurrent(int count)
{
    if (m_preferences && count != m_preferences->get(UserPreferences::downloadConcurrentCount))
        runDetached(m_preferences->set(UserPreferences::downloadConcurrentCount, count), lcDownloadSettings,
                    "storing the concurrent downloads");
}

void DownloadSettingsScreenModel::chooseStorageLimit(int mib)
{
    if (m_preferences && mib != storageLimit())
        runDetached(m_preferences->set(UserPreferences::downloadStorageLimitMb, mib), lcDownloadSettings,
                    "storing the storage limit");
}

void DownloadSettingsScreenModel::chooseImageCacheLimit(int mib)
{
    if (!m_preferences)
        return;
    if (mib != imageCacheLimit())
        runDetached(m_preferences->set(UserPreferences::imageCacheLimitMb, mib), lcDownloadSettings,
                    "storing the image cache limit");
    // Runs even when the limit was already stored, so picking the same row trims again. The cast
    // comes before the multiplication because a 32-bit int would overflow: 2048 * 1,048,576 is
    // 2,147,483,648, one more than it can hold.
    if (mib > 0 && m_services && m_services->imageCache)
        m_services->imageCache->enforceBudget(std::int64_t(mib) * 1'048'576);
}

void DownloadSettingsScreenModel::clearImageCache()
{
    if (!m_services || !m_services->imageCache)
        return;
    const std::shared_ptr<SettingsImageCache> cache = m_services->imageCache;
    const FlowTicket ticket = m_lifetime.join(this);
    // Everything is passed as a parameter because parameters are copied into the coroutine frame.
    // Captures would sit in the lambda object, which is destroyed at the end of this statement
    // while the clearing may still be suspended.
    runDetached([](std::shared_ptr<SettingsImageCache> cache, FlowTicket ticket,
                   DownloadSettingsScreenModel *self) -> QCoro::Task<void> {
        QString text;
        try {
            co_await cache->clear();
            text = currentAppLocalizations().imageCacheCleared();
        } catch (...) {
            text = describeError(std::current_exception(), currentAppLocalizations());
        }
        if (ticket)
            emit self->message(text);
    }(cache, ticket, this), lcDownloadSettings, "clearing the image cache");
}

void DownloadSettingsScreenModel::changeFolder()
{
    if (m_busy)
        return;
    // Drops a folder whose question was never answered, so a late answer cannot apply it once a
    // new pick has begun.
    m_pendingFolder.reset();
    emit folderPickerRequested();
}

void DownloadSettingsScreenModel::folderChosen(const QString &folder)
{
    if (m_busy || !m_preferences)
        return;
    const QUrl url(folder);
    const QString path = url.isLocalFile() ? url.toLocalFile() : folder;
    if (!folderChangeNeeded(path, m_preferences->get(UserPreferences::customDownloadPath)))
        return;
    m_pendingFolder = path;
    emit confirmLocationRequested();
}

void DownloadSettingsScreenModel::answerLocationChange(bool confirmed)
{
    // The pending folder is emptied before any return, so a question is used up by its first
    // answer, yes or no; a second answer finds nothing to apply.
    const std::optional<QString> folder = std::exchange(m_pendingFolder, std::nullopt);
    if (!confirmed || !folder || m_busy)
        return;
    runDetached(applyFolder(*folder), lcDownloadSettings, "changing the download folder");
}

// The folder is taken by value so the frame owns it: the caller's local is gone once this first
// suspends.
QCoro::Task<void> DownloadSettingsScreenModel::applyFolder(QString folder)
{
    if (m_busy || !m_services || !m_services->downloads || !m_preferences)
        co_return;
    const FlowTicket ticket = m_lifetime.join(this);
    const std::shared_ptr<SettingsDownloads> downloads = m_services->downloads;
    const std::shared_ptr<UserPreferences> preferences = m_preferences;
    // Checked before busy is raised and before anything is stored, so a refused folder leaves the
    // settings as they were.
    if (!downloads->canWriteTo(folder)) {
        emit message(currentAppLocalizations().cannotWriteToFolder());
        co_return;
    }
    setBusy(true);
    // The old root has to be read before the new path is stored, because the last step needs the
    // folder that was in use until now.
    const QString previousRoot = co_await downloads->offlineRoot();
    co_await preferences->set(UserPreferences::customDownloadPath, folder);
    // Forgotten after the store, so that the next lookup starts from the new path.
    downloads->forgetOfflineRoot();
    // The ticket guards just the member. The remaining step works on locals, so it still runs when
    // the page has been closed, and an open page is usable again meanwhile.
    if (ticket)
        setBusy(false);
    co_await downloads->retireStagingFolder(previousRoot);
}

void DownloadSettingsScreenModel::clearAllDownloads()
{
    if (m_busy)
        return;
    runDetached(runClearAll(), lcDownloadSettings, "clearing every download");
}

QCoro::Task<void> DownloadSettingsScreenModel::runClearAll()
{
    // Tested again although clearAllDownloads() did so, since this coroutine is public and can be
    // started directly.
    if (m_busy || !m_services || !m_services->downloads)
        co_return;
    const FlowTicket ticket = m_lifetime.join(this);
    const std::shared_ptr<SettingsDownloads> downloads = m_services->downloads;
    setBusy(true);
    // The text is kept until the ticket has been tested, because emitting it needs a living model.
    std::optional<QString> failure;
    try {
        co_await downloads->clearAllDownloads();
    } catch (...) {
        failure = describeError(std::current_exception(), currentAppLocalizations());
        qCWarning(lcDownloadSettings) << "clearing every download failed:" << *failure;
    }
    if (!ticket)
        co_return;
    setBusy(false);
    if (failure)
        emit message(*failure);
    // Read again after a failure too, as part of the downloads may be gone by then. The previous
    // figure stays on view until the new one arrives.
    runDetached(refreshStorageUsed(), lcDownloadSettings, "reading the storage used");
}

} // namespace tarvo
