import QtQuick
import QtQuick.Dialogs
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "Offline Downloads": the default quality, the queue's network and
// concurrency rules, the storage used and its limit, the download folder
// (desktop), the image cache, and clearing every download.
SettingsCategoryPage {
    id: screen
    objectName: "downloadSettingsScreen"
    heading: L10n.tr.settingsOfflineDownloads
    initialItem: downloads.showsTvOfflineSwitch ? qualityTile : null

    DownloadSettingsScreenModel {
        id: downloads
        onMessage: text => {
            SnackBarQueue.clear()
            SnackBarQueue.show(text, 4000)
        }
        onFolderPickerRequested: folderDialog.open()
        onConfirmLocationRequested: locationConfirm.open()
    }
    readonly property int rev: downloads.revision

    FolderDialog {
        id: folderDialog
        title: L10n.tr.changeDownloadLocation
        onAccepted: downloads.folderChosen(String(selectedFolder))
    }
    SettingsConfirmDialog {
        id: locationConfirm
        objectName: "downloadLocationConfirm"
        title: L10n.tr.changeDownloadLocation
        message: L10n.tr.changeDownloadLocationDescription
        confirmLabel: L10n.tr.confirm
        destructive: false
        onConfirmed: downloads.answerLocationChange(true)
        onFinished: downloads.answerLocationChange(false)
    }
    SettingsConfirmDialog {
        id: clearConfirm
        objectName: "clearAllDownloadsConfirm"
        title: L10n.tr.clearAllDownloads
        message: L10n.tr.clearAllDownloadsWarning
        confirmLabel: L10n.tr.clearAll
        onConfirmed: downloads.clearAllDownloads()
    }

    SwitchPreferenceTile {
        visible: downloads.showsTvOfflineSwitch
        key: "tv_offline_downloads"
        title: L10n.tr.tvOfflineDownloads
        subtitle: L10n.tr.tvOfflineDownloadsSubtitle
        icon: "offline_pin"
    }

    SettingsSectionHeader { title: L10n.tr.quality }
    SettingsListTile {
        id: qualityTile
        objectName: "downloadQualityTile"
        icon: "high_quality"
        title: L10n.tr.defaultDownloadQuality
        subtitle: screen.rev >= 0 ? downloads.qualityLabel() : ""
        tapAction: () => qualityPicker.show(title, downloads.qualityOptions.map(o => o.value), downloads.storedQuality(),
                                            v => downloads.qualityOptions.find(o => o.value === v).label,
                                            v => downloads.qualityOptions.find(o => o.value === v).subtitle,
                                            v => downloads.chooseQuality(v))
        SettingsPickerOpener { id: qualityPicker; tile: qualityTile }
    }

    SettingsSectionHeader { title: L10n.tr.network }
    SwitchPreferenceTile {
        visible: downloads.showsWifiOnly
        key: "download_wifi_only"
        title: L10n.tr.wifiOnlyDownloads
        subtitle: L10n.tr.onlyDownloadOnWifi
        icon: "wifi"
    }
    SwitchPreferenceTile {
        key: "download_report_as_activity"
        title: L10n.tr.reportDownloadsActivity
        subtitle: L10n.tr.reportDownloadsActivitySubtitle
        icon: "podcasts"
    }
    SettingsListTile {
        id: concurrentTile
        objectName: "concurrentDownloadsTile"
        icon: "queue"
        title: L10n.tr.settingsConcurrentDownloads
        subtitle: L10n.tr.settingsConcurrentDownloadsDescription
        tapAction: () => concurrentPicker.show(title, downloads.concurrentOptions.map(o => o.value),
                                               downloads.concurrentFocus(), v => String(v), null,
                                               v => downloads.chooseConcurrent(v))
        trailing: Component {
            Text {
                textFormat: Text.PlainText
                text: screen.rev >= 0 ? String(downloads.concurrentFocus()) : ""
                color: FocusTheme.onSurface
                font.pixelSize: 15
            }
        }
        SettingsPickerOpener { id: concurrentPicker; tile: concurrentTile }
    }

    AutoDownloadSettingsModel { id: autoDownloads }
    AutoDownloadSettingsBlock {
        visible: downloads.showsAutoDownloads
        width: parent ? parent.width : 0
        model: autoDownloads
    }

    SettingsSectionHeader { title: L10n.tr.storage }
    SettingsListTile {
        objectName: "storageUsedTile"
        visible: downloads.storageUsedBytes !== -2
        icon: "storage"
        title: L10n.tr.storageUsed
        subtitle: downloads.storageUsedText
        trailing: Component { Item {} }
    }
    SettingsListTile {
        id: limitTile
        objectName: "storageLimitTile"
        icon: "data_usage"
        title: L10n.tr.storageLimit
        subtitle: screen.rev >= 0 ? downloads.storageLimitLabel() : ""
        tapAction: () => {
            const options = downloads.storageLimitOptions()
            limitPicker.show(title, options.map(o => o.value), downloads.storageLimit(),
                             v => options.find(o => o.value === v).label, null, v => downloads.chooseStorageLimit(v))
        }
        SettingsPickerOpener { id: limitPicker; tile: limitTile }
    }
    SettingsListTile {
        objectName: "downloadLocationTile"
        visible: downloads.showsLocation
        icon: "folder_special"
        title: L10n.tr.downloadLocation
        subtitle: screen.rev >= 0 ? downloads.locationLabel() : ""
        tapAction: () => downloads.changeFolder()
    }
    SettingsListTile {
        id: cacheTile
        objectName: "imageCacheLimitTile"
        icon: "image"
        title: L10n.tr.imageCacheLimit
        subtitle: screen.rev >= 0 ? downloads.imageCacheLabel() : ""
        tapAction: () => cachePicker.show(title, downloads.imageCacheOptions.map(o => o.value), downloads.imageCacheFocus(),
                                          v => downloads.imageCacheOptions.find(o => o.value === v).label, null,
                                          v => downloads.chooseImageCacheLimit(v))
        SettingsPickerOpener { id: cachePicker; tile: cacheTile }
    }
    SettingsListTile {
        objectName: "clearImageCacheTile"
        icon: "cleaning_services"
        title: L10n.tr.clearImageCache
        tapAction: () => downloads.clearImageCache()
    }

    SettingsSectionHeader { title: L10n.tr.dangerZone }
    SettingsListTile {
        objectName: "clearAllDownloadsTile"
        tileEnabled: !downloads.busy
        icon: "delete_forever"
        title: L10n.tr.clearAllDownloads
        tapAction: () => clearConfirm.open()
    }
}
