import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The last page: a theme to pick (written at once), the playback languages
// (optional, written at Done) and what else the application offers.
Flickable {
    id: tour

    property SetupWizardViewModel vm
    property bool tv: false

    clip: true
    contentWidth: width
    contentHeight: column.implicitHeight
    boundsBehavior: Flickable.StopAtBounds

    function focusInitial() {
        const swatch = swatches.itemAt(tour.vm ? tour.vm.theme : 0)
        if (swatch)
            swatch.forceActiveFocus()
    }
    function ensureVisible(item) {
        const p = item.mapToItem(column, 0, 0)
        if (p.y < contentY)
            contentY = Math.max(0, p.y - 8)
        else if (p.y + item.height > contentY + height)
            contentY = Math.min(contentHeight - height, p.y + item.height - height + 8)
    }

    readonly property var themes: [
        { value: SetupWizardViewModel.ThemeVelkora, label: L10n.tr.screensaverBackdropVelkora },
        { value: SetupWizardViewModel.ThemeNeonPulse, label: L10n.tr.themeNeonPulse },
        { value: SetupWizardViewModel.ThemeGlass, label: L10n.tr.themeGlass },
        { value: SetupWizardViewModel.ThemeEightbitHero, label: L10n.tr.theme8BitHero }
    ]
    readonly property var modes: [SetupWizardViewModel.SubtitlesFlagged, SetupWizardViewModel.SubtitlesAlways,
                                  SetupWizardViewModel.SubtitlesForeign, SetupWizardViewModel.SubtitlesForced,
                                  SetupWizardViewModel.SubtitlesNone]
    readonly property var bullets: {
        const out = [L10n.tr.setupTourBulletRequests, L10n.tr.setupTourBulletSyncPlay, L10n.tr.adminDrawerSectionLiveTv,
                     L10n.tr.setupTourBulletThemes]
        if (!tour.tv)
            out.push(L10n.tr.setupTourBulletDownloads)
        out.push(L10n.tr.setupTourBulletMore)
        return out
    }

    SettingsPickerOpener {
        id: picker
        onOpenChanged: if (tour.vm) tour.vm.pickerOpen = open
    }

    Column {
        id: column
        width: tour.width
        spacing: 16

        Text {
            objectName: "setupPickALook"
            width: parent.width
            horizontalAlignment: Text.AlignLeft // mirrored with the layout
            text: L10n.tr.setupPickALook
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: Theme.withOpacity(Theme.colors.onSurface, 0.62)
        }
        Flow {
            width: parent.width
            spacing: 12
            Repeater {
                id: swatches
                model: tour.themes
                delegate: SetupThemeSwatch {
                    required property var modelData
                    required property int index
                    objectName: "setupThemeSwatch_" + index
                    setupFocusOrder: index
                    label: modelData.label
                    colors: tour.vm ? tour.vm.swatchColors(modelData.value) : ({})
                    selected: tour.vm && tour.vm.theme === modelData.value
                    onActivated: tour.vm.pickTheme(modelData.value)
                    onActiveFocusChanged: if (activeFocus) tour.ensureVisible(this)
                }
            }
        }
        SetupCollapsibleSection {
            id: playback
            objectName: "setupPlaybackSection"
            width: parent.width
            order: 10
            icon: "translate"
            title: L10n.tr.setupPlaybackLanguages
            badge: L10n.tr.setupOptional
            summary: tour.vm ? tour.vm.playbackSummary : ""
            expanded: tour.vm && tour.vm.playbackExpanded
            onToggled: tour.vm.togglePlaybackSection()

            SetupSettingRow {
                id: audioRow
                objectName: "setupAudioRow"
                width: playback.width
                setupFocusOrder: 11
                title: L10n.tr.defaultAudioLanguage
                onActivated: {
                    picker.tile = audioRow
                    picker.show(title, tour.vm.audioLanguageOptions(), tour.vm.audioLanguage,
                                v => tour.vm.audioLabel(v), null, v => tour.vm.chooseAudioLanguage(v))
                }
                onActiveFocusChanged: if (activeFocus) tour.ensureVisible(this)
                SetupChosenValue { value: tour.vm ? tour.vm.audioLabel(tour.vm.audioLanguage) : "" }
            }
            SetupSettingRow {
                objectName: "setupPreferDefaultRow"
                width: playback.width
                setupFocusOrder: 12
                title: L10n.tr.preferDefaultAudioTrack
                description: L10n.tr.preferDefaultAudioTrackDescription
                onActivated: tour.vm.togglePreferDefaultAudio()
                onActiveFocusChanged: if (activeFocus) tour.ensureVisible(this)
                // For display only: the row toggles it.
                Rectangle {
                    width: 40; height: 22; radius: 11
                    color: tour.vm && tour.vm.preferDefaultAudio ? Theme.colors.accent
                                                                 : Theme.withOpacity(Theme.colors.onSurface, 0.2)
                    Rectangle {
                        width: 16; height: 16; radius: 8; y: 3
                        x: tour.vm && tour.vm.preferDefaultAudio ? parent.width - width - 3 : 3
                        color: tour.vm && tour.vm.preferDefaultAudio ? Theme.colors.onAccent : Theme.colors.onSurface
                    }
                }
            }
            SetupSettingRow {
                id: modeRow
                objectName: "setupSubtitleModeRow"
                width: playback.width
                setupFocusOrder: 13
                title: L10n.tr.subtitleMode
                onActivated: {
                    picker.tile = modeRow
                    picker.show(title, tour.modes, tour.vm.subtitleMode, v => tour.vm.modeLabel(v),
                                v => tour.vm.modeDescription(v), v => tour.vm.chooseSubtitleMode(v))
                }
                onActiveFocusChanged: if (activeFocus) tour.ensureVisible(this)
                SetupChosenValue { value: tour.vm ? tour.vm.modeLabel(tour.vm.subtitleMode) : "" }
            }
            SetupSettingRow {
                id: subtitleRow
                objectName: "setupSubtitleLanguageRow"
                width: playback.width
                visible: tour.vm && tour.vm.subtitleMode !== SetupWizardViewModel.SubtitlesNone
                setupFocusOrder: 14
                title: L10n.tr.defaultSubtitleLanguage
                onActivated: {
                    picker.tile = subtitleRow
                    picker.show(title, tour.vm.subtitleLanguageOptions(), tour.vm.subtitleLanguage,
                                v => tour.vm.subtitleLanguageLabel(v), null, v => tour.vm.chooseSubtitleLanguage(v))
                }
                onActiveFocusChanged: if (activeFocus) tour.ensureVisible(this)
                SetupChosenValue { value: tour.vm ? tour.vm.subtitleLanguageLabel(tour.vm.subtitleLanguage) : "" }
            }
        }
        Rectangle {
            width: parent.width
            height: more.implicitHeight + 24
            radius: Theme.radius(12)
            color: Theme.withOpacity(Theme.colors.onSurface, 0.04)
            border.width: 1
            border.color: Theme.withOpacity(Theme.colors.onSurface, 0.14)
            Column {
                id: more
                x: 12; y: 12
                width: parent.width - 24
                spacing: 4
                Row {
                    width: parent.width
                    spacing: 8
                    ChromeIcon { icon: "settings"; size: 18; color: Theme.colors.onSurface; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        objectName: "setupTourMoreHeader"
                        text: L10n.tr.setupTourMoreHeader
                        textFormat: Text.PlainText
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: Theme.colors.onSurface
                    }
                }
                Repeater {
                    model: tour.bullets
                    delegate: Row {
                        required property string modelData
                        objectName: "setupTourBullet"
                        width: more.width
                        spacing: 8
                        Text { text: "\u2022"; font.pixelSize: 12; color: Theme.withOpacity(Theme.colors.onSurface, 0.65) }
                        Text {
                            width: parent.width - 16
                            text: parent.modelData
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            lineHeight: 1.4
                            font.pixelSize: 12
                            color: Theme.withOpacity(Theme.colors.onSurface, 0.65)
                        }
                    }
                }
            }
        }
    }
}
