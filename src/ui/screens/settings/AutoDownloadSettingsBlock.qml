import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The automatic downloads of the download page, where a service runs them:
// the switch, how many unwatched episodes are kept, when watched ones go,
// background checks, a manual check with the last run, and the followed
// series, each with a way to stop following it.
Column {
    id: block

    property AutoDownloadSettingsModel model: null
    readonly property int rev: model ? model.revision : 0

    SettingsSectionHeader { title: L10n.tr.autoDownloadSection }
    SwitchPreferenceTile {
        width: block.width
        key: "auto_download_enabled"
        title: L10n.tr.autoDownloadEnable
        subtitle: L10n.tr.autoDownloadEnableSubtitle
        icon: "autorenew"
    }
    SettingsListTile {
        id: keepTile
        objectName: "autoDownloadKeepTile"
        width: block.width
        icon: "filter_alt"
        title: L10n.tr.autoDownloadKeepUnwatched
        subtitle: block.rev >= 0 && block.model ? block.model.keepSubtitle() : ""
        tapAction: () => {
            const options = block.model.keepOptions()
            keepPicker.show(title, options.map(o => o.value), block.model.keepValue(),
                            v => options.find(o => o.value === v).label, null, v => block.model.chooseKeep(v))
        }
        trailing: Component {
            Text {
                textFormat: Text.PlainText
                text: block.rev >= 0 && block.model ? block.model.keepLabel() : ""
                color: FocusTheme.onSurface
                font.pixelSize: 15
            }
        }
        SettingsPickerOpener { id: keepPicker; tile: keepTile }
    }
    SettingsListTile {
        id: deleteTile
        objectName: "autoDownloadDeleteTile"
        width: block.width
        icon: "auto_delete"
        title: L10n.tr.autoDownloadDelete
        subtitle: L10n.tr.autoDownloadDeleteSubtitle
        tapAction: () => {
            const options = block.model.deleteOptions()
            deletePicker.show(title, options.map(o => o.value), block.model.deleteValue(),
                              v => options.find(o => o.value === v).label, null, v => block.model.chooseDelete(v))
        }
        trailing: Component {
            Text {
                textFormat: Text.PlainText
                text: block.rev >= 0 && block.model ? block.model.deleteLabel() : ""
                color: FocusTheme.onSurface
                font.pixelSize: 15
            }
        }
        SettingsPickerOpener { id: deletePicker; tile: deleteTile }
    }
    SwitchPreferenceTile {
        width: block.width
        key: "auto_download_background_refresh"
        title: L10n.tr.autoDownloadBackgroundRefresh
        subtitle: L10n.tr.autoDownloadBackgroundRefreshSubtitle
        icon: "schedule"
    }
    SettingsListTile {
        objectName: "autoDownloadCheckNowTile"
        width: block.width
        tileEnabled: block.rev >= 0 && block.model ? block.model.checkEnabled() : false
        icon: "refresh"
        title: L10n.tr.autoDownloadCheckNow
        subtitle: block.rev >= 0 && block.model ? block.model.checkSubtitle() : ""
        tapAction: () => block.model.checkNow()
    }

    SettingsSectionHeader { title: L10n.tr.autoDownloadFollowedSeries }
    SettingsNote {
        visible: !block.model || block.model.subscriptions.count === 0
        text: L10n.tr.autoDownloadNoSubscriptions
    }
    Repeater {
        model: block.model ? block.model.subscriptions : null
        delegate: SettingsListTile {
            required property var model
            width: block.width
            icon: "tv"
            title: model.title
            subtitle: model.subtitle
            Accessible.description: L10n.tr.autoDownloadRemove
            tapAction: () => block.model.unsubscribe(model.seriesId)
            trailing: Component {
                SfSymbol { icon: "close"; size: 20; color: FocusTheme.onSurface }
            }
        }
    }
}
