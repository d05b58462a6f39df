import QtQuick
import TarvoTV
import TarvoTV.L10n

// Adds or edits a tuner host: its type, address and name, the type's own
// fields, the fallback bitrate and the type's switches.
AdminLiveTvDialogFrame {
    id: dialog

    required property AdminLiveTvScreenModel pageModel
    readonly property LiveTvTunerDialog form: pageModel.tuner

    title: form.editing ? L10n.tr.adminEditTuner : L10n.tr.adminAddTuner
    confirmLabel: form.editing ? L10n.tr.save : L10n.tr.add
    shown: form.visible
    busy: form.busy
    onConfirmed: pageModel.saveTuner()
    onDismissed: pageModel.closeTuner()

    AdminUserChoice {
        objectName: "adminLiveTvTunerType"
        width: parent.width
        label: L10n.tr.adminTunerType
        choices: dialog.form.typeNames
        currentIndex: dialog.form.typeIndex
        onChosen: index => dialog.form.typeIndex = index
    }
    AdminTextField {
        objectName: "adminLiveTvTunerUrl"
        width: parent.width
        activeFocusOnTab: true
        label: dialog.form.hdhomerun ? L10n.tr.adminTunerIpAddress : L10n.tr.adminTunerFileOrUrl
        text: dialog.form.url
        input.onTextEdited: dialog.form.url = input.text
    }
    AdminTextField {
        objectName: "adminLiveTvTunerName"
        width: parent.width
        activeFocusOnTab: true
        label: L10n.tr.adminTunerFriendlyName
        text: dialog.form.friendlyName
        input.onTextEdited: dialog.form.friendlyName = input.text
    }
    AdminTextField {
        objectName: "adminLiveTvTunerUserAgent"
        width: parent.width
        visible: !dialog.form.hdhomerun
        activeFocusOnTab: visible
        label: L10n.tr.adminTunerUserAgent
        text: dialog.form.userAgent
        input.onTextEdited: dialog.form.userAgent = input.text
    }
    AdminTextField {
        objectName: "adminLiveTvTunerCount"
        width: parent.width
        visible: !dialog.form.hdhomerun
        activeFocusOnTab: visible
        label: L10n.tr.adminTunerCount
        helper: L10n.tr.adminTunerCountHelp
        errorText: dialog.form.tunerCountError
        text: dialog.form.tunerCount
        input.inputMethodHints: Qt.ImhDigitsOnly
        input.onTextEdited: dialog.form.tunerCount = input.text
    }
    AdminTextField {
        objectName: "adminLiveTvTunerBitrate"
        width: parent.width
        activeFocusOnTab: true
        label: L10n.tr.adminTunerFallbackBitrate
        suffixText: "Mbps"
        errorText: dialog.form.bitrateError
        text: dialog.form.bitrateMbps
        input.inputMethodHints: Qt.ImhFormattedNumbersOnly
        input.onTextEdited: dialog.form.bitrateMbps = input.text
    }
    AdminSwitchRow {
        objectName: "adminLiveTvTunerFavorites"
        width: parent.width
        visible: dialog.form.hdhomerun
        activeFocusOnTab: visible
        title: L10n.tr.adminTunerImportFavoritesOnly
        checked: dialog.form.importFavoritesOnly
        onToggled: value => dialog.form.importFavoritesOnly = value
    }
    AdminSwitchRow {
        objectName: "adminLiveTvTunerHwTranscoding"
        width: parent.width
        visible: dialog.form.hdhomerun
        activeFocusOnTab: visible
        title: L10n.tr.adminTunerAllowHwTranscoding
        checked: dialog.form.allowHwTranscoding
        onToggled: value => dialog.form.allowHwTranscoding = value
    }
    AdminSwitchRow {
        objectName: "adminLiveTvTunerFmp4"
        width: parent.width
        visible: !dialog.form.hdhomerun
        activeFocusOnTab: visible
        title: L10n.tr.adminTunerAllowFmp4
        checked: dialog.form.allowFmp4
        onToggled: value => dialog.form.allowFmp4 = value
    }
    AdminSwitchRow {
        objectName: "adminLiveTvTunerSharing"
        width: parent.width
        visible: !dialog.form.hdhomerun
        activeFocusOnTab: visible
        title: L10n.tr.adminTunerAllowStreamSharing
        checked: dialog.form.allowStreamSharing
        onToggled: value => dialog.form.allowStreamSharing = value
    }
    AdminSwitchRow {
        objectName: "adminLiveTvTunerLooping"
        width: parent.width
        visible: !dialog.form.hdhomerun
        activeFocusOnTab: visible
        title: L10n.tr.adminTunerEnableStreamLooping
        checked: dialog.form.enableStreamLooping
        onToggled: value => dialog.form.enableStreamLooping = value
    }
    AdminSwitchRow {
        objectName: "adminLiveTvTunerIgnoreDts"
        width: parent.width
        visible: !dialog.form.hdhomerun
        activeFocusOnTab: visible
        title: L10n.tr.adminTunerIgnoreDts
        checked: dialog.form.ignoreDts
        onToggled: value => dialog.form.ignoreDts = value
    }
    AdminSwitchRow {
        objectName: "adminLiveTvTunerNativeRate"
        width: parent.width
        visible: !dialog.form.hdhomerun
        activeFocusOnTab: visible
        title: L10n.tr.adminTunerReadAtNativeFramerate
        checked: dialog.form.readAtNativeFramerate
        onToggled: value => dialog.form.readAtNativeFramerate = value
    }
}
