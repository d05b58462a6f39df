import QtQuick
import TarvoTV
import TarvoTV.L10n

// The recording settings: paddings in minutes, guide days, the recording
// paths and the post-processor, and the two switches.
AdminLiveTvDialogFrame {
    id: dialog

    required property AdminLiveTvScreenModel pageModel
    readonly property LiveTvRecordingDialog form: pageModel.recording

    title: L10n.tr.adminRecordingSettings
    confirmLabel: L10n.tr.save
    shown: form.visible
    busy: form.busy
    onConfirmed: pageModel.saveRecording()
    onDismissed: pageModel.closeRecording()

    AdminSectionLabel { title: L10n.tr.adminLiveTvSectionTiming; topPadding: 0 }
    Row {
        width: parent.width
        spacing: 10
        AdminTextField {
            objectName: "adminLiveTvPrePadding"
            width: (parent.width - 10) / 2
            activeFocusOnTab: true
            label: L10n.tr.adminPrePadding
            text: dialog.form.prePadding
            errorText: dialog.form.prePaddingError
            input.inputMethodHints: Qt.ImhFormattedNumbersOnly
            input.onTextEdited: dialog.form.prePadding = input.text
        }
        AdminTextField {
            objectName: "adminLiveTvPostPadding"
            width: (parent.width - 10) / 2
            activeFocusOnTab: true
            label: L10n.tr.adminPostPadding
            text: dialog.form.postPadding
            errorText: dialog.form.postPaddingError
            input.inputMethodHints: Qt.ImhFormattedNumbersOnly
            input.onTextEdited: dialog.form.postPadding = input.text
        }
    }
    AdminUserChoice {
        objectName: "adminLiveTvGuideDays"
        width: parent.width
        label: L10n.tr.adminGuideDays
        choices: [L10n.tr.adminGuideDaysAuto].concat(dialog.form.guideDayChoices.map(d => L10n.tr.format("adminLibRefreshDays", [d])))
        currentIndex: dialog.form.guideDays > 0 ? dialog.form.guideDayChoices.indexOf(dialog.form.guideDays) + 1 : 0
        onChosen: index => dialog.form.guideDays = index > 0 ? dialog.form.guideDayChoices[index - 1] : 0
    }
    AdminSectionLabel { title: L10n.tr.adminLiveTvSectionPaths; topPadding: 8 }
    AdminTextField {
        objectName: "adminLiveTvRecordingPath"
        width: parent.width
        activeFocusOnTab: true
        label: L10n.tr.adminRecordingPath
        text: dialog.form.recordingPath
        input.onTextEdited: dialog.form.recordingPath = input.text
    }
    AdminTextField {
        objectName: "adminLiveTvSeriesPath"
        width: parent.width
        activeFocusOnTab: true
        label: L10n.tr.adminSeriesRecordingPath
        text: dialog.form.seriesPath
        input.onTextEdited: dialog.form.seriesPath = input.text
    }
    AdminTextField {
        objectName: "adminLiveTvMoviePath"
        width: parent.width
        activeFocusOnTab: true
        label: L10n.tr.adminMovieRecordingPath
        text: dialog.form.moviePath
        input.onTextEdited: dialog.form.moviePath = input.text
    }
    AdminSectionLabel { title: L10n.tr.adminLiveTvSectionPostProcessing; topPadding: 8 }
    AdminTextField {
        objectName: "adminLiveTvPostProcessor"
        width: parent.width
        activeFocusOnTab: true
        label: L10n.tr.adminRecordingPostProcessor
        text: dialog.form.postProcessor
        input.onTextEdited: dialog.form.postProcessor = input.text
    }
    AdminTextField {
        objectName: "adminLiveTvPostProcessorArgs"
        width: parent.width
        activeFocusOnTab: true
        label: L10n.tr.adminRecordingPostProcessorArgs
        text: dialog.form.postProcessorArguments
        input.onTextEdited: dialog.form.postProcessorArguments = input.text
    }
    AdminGlassGroup {
        width: parent.width
        AdminSwitchRow {
            objectName: "adminLiveTvSaveNfo"
            width: parent.width
            title: L10n.tr.adminSaveRecordingNfo
            checked: dialog.form.saveNfo
            onToggled: value => dialog.form.saveNfo = value
        }
        AdminSwitchRow {
            objectName: "adminLiveTvSaveImages"
            width: parent.width
            title: L10n.tr.adminSaveRecordingImages
            checked: dialog.form.saveImages
            onToggled: value => dialog.form.saveImages = value
        }
    }
}
