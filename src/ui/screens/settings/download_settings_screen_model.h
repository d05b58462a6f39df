#pragma once

// The download settings page: the pickers' rows and labels, which rows this
// layout shows, the storage used, the download folder change (picked, then
// confirmed, checked writable, stored, the cached root forgotten and the
// previous staging folder retired), clearing the image cache and every
// download. One file action runs at a time.

#include "ui/screens/settings/settings_screen_model.h"
#include "util/models/property_notifier.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

class SettingsServices;
class UserPreferences;

class DownloadSettingsScreenModel : public SettingsScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
    Q_PROPERTY(bool showsTvOfflineSwitch READ showsTvOfflineSwitch CONSTANT)
    Q_PROPERTY(bool showsWifiOnly READ showsWifiOnly CONSTANT)
    Q_PROPERTY(bool showsLocation READ showsLocation CONSTANT)
    Q_PROPERTY(bool showsAutoDownloads READ showsAutoDownloads CONSTANT)
    // -1 while the total is being calculated, -2 when it could not be read.
    Q_PROPERTY(double storageUsedBytes READ storageUsedBytes NOTIFY storageUsedChanged)
    Q_PROPERTY(QString storageUsedText READ storageUsedText NOTIFY storageUsedChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QVariantList qualityOptions READ qualityOptions CONSTANT)
    Q_PROPERTY(QVariantList concurrentOptions READ concurrentOptions CONSTANT)
    Q_PROPERTY(QVariantList imageCacheOptions READ imageCacheOptions CONSTANT)

public:
    explicit DownloadSettingsScreenModel(QObject *parent = nullptr);
    DownloadSettingsScreenModel(SettingsServices &services, QObject *parent = nullptr);
    ~DownloadSettingsScreenModel() override;

    int revision() const { return m_revision; }
    bool showsTvOfflineSwitch() const;
    bool showsWifiOnly() const;
    bool showsLocation() const;
    bool showsAutoDownloads() const;
    double storageUsedBytes() const { return m_storageUsed; }
    QString storageUsedText() const;
    bool busy() const { return m_busy; }
    // [{value, label, subtitle}] per preset; [{value, label}] of the counts and
    // image cache limits.
    QVariantList qualityOptions() const;
    QVariantList concurrentOptions() const;
    QVariantList imageCacheOptions() const;

    // The tiles' texts, followed through `revision`.
    Q_INVOKABLE QString qualityLabel() const;
    Q_INVOKABLE QString storedQuality() const;
    Q_INVOKABLE QString storageLimitLabel() const;
    Q_INVOKABLE QVariantList storageLimitOptions() const;
    Q_INVOKABLE int storageLimit() const;
    Q_INVOKABLE QString locationLabel() const;
    Q_INVOKABLE QString imageCacheLabel() const;
    Q_INVOKABLE int imageCacheLimit() const;
    Q_INVOKABLE int concurrentFocus() const;
    Q_INVOKABLE int imageCacheFocus() const;

    Q_INVOKABLE void chooseQuality(const QString &name);
    Q_INVOKABLE void chooseConcurrent(int count);
    Q_INVOKABLE void chooseStorageLimit(int mib);
    // Stores the limit and trims the image cache to it (0 trims nothing).
    Q_INVOKABLE void chooseImageCacheLimit(int mib);
    Q_INVOKABLE void clearImageCache();

    // The folder change: starts with the picker (folderPickerRequested);
    // the view answers with the folder (a local path or file URL) or
    // cancels; a needed change asks confirmLocationRequested, answered by
    // answerLocationChange.
    Q_INVOKABLE void changeFolder();
    Q_INVOKABLE void folderChosen(const QString &folder);
    Q_INVOKABLE void answerLocationChange(bool confirmed);
    QCoro::Task<void> applyFolder(QString folder);

    // Clearing every download after the view's confirmation.
    Q_INVOKABLE void clearAllDownloads();
    QCoro::Task<void> runClearAll();
    QCoro::Task<void> refreshStorageUsed();

signals:
    void revisionChanged();
    void storageUsedChanged();
    void busyChanged();
    void folderPickerRequested();
    void confirmLocationRequested();
    void message(const QString &text);

private:
    void attached(SettingsServices &services) override;
    void setBusy(bool busy);

    std::shared_ptr<UserPreferences> m_preferences;
    int m_revision = 0;
    double m_storageUsed = -1;
    bool m_busy = false;
    std::optional<QString> m_pendingFolder;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
