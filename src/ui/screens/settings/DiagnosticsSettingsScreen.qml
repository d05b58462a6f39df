import QtQuick
import TarvoTV
import TarvoTV.Design

// The diagnostics page (fixed English texts, from its model): the logging and crash
// report switches, the report sent, copied or cleared, and the captured
// entries newest first with a category filter; choosing an entry copies it.
SettingsCategoryPage {
    id: screen
    objectName: "diagnosticsSettingsScreen"
    heading: diagnostics.texts.title

    DiagnosticsSettingsScreenModel {
        id: diagnostics
        onMessage: text => {
            SnackBarQueue.clear()
            SnackBarQueue.show(text, 4000)
        }
    }

    SettingsSectionHeader { title: diagnostics.texts.loggingSection }
    SwitchPreferenceTile {
        objectName: "diagnosticLoggingTile"
        key: "pref_diagnostic_logging_enabled"
        title: diagnostics.texts.enableLogging
        subtitle: diagnostics.texts.enableLoggingSubtitle
        icon: "bug_report"
    }
    SwitchPreferenceTile {
        key: "pref_crash_reports_enabled"
        title: diagnostics.texts.crashReports
        subtitle: diagnostics.texts.crashReportsSubtitle
        icon: "report"
    }

    SettingsSectionHeader { title: diagnostics.reportsHeader }
    DiagnosticsActionTile {
        objectName: "sendReportTile"
        icon: "cloud_upload"
        title: diagnostics.texts.sendReport
        subtitle: diagnostics.sendSubtitle
        actionEnabled: diagnostics.sendEnabled
        busy: diagnostics.sending
        onChosen: if (diagnostics.sendEnabled) diagnostics.sendReport()
    }
    DiagnosticsActionTile {
        objectName: "copyLogsTile"
        icon: "content_copy"
        title: diagnostics.texts.copyAll
        subtitle: diagnostics.texts.copyAllSubtitle
        actionEnabled: diagnostics.copyEnabled
        onChosen: if (diagnostics.copyEnabled) diagnostics.copyAll()
    }
    DiagnosticsActionTile {
        objectName: "clearLogsTile"
        icon: "delete"
        title: diagnostics.texts.clearLogs
        subtitle: diagnostics.texts.clearLogsSubtitle
        destructive: true
        actionEnabled: diagnostics.clearEnabled
        onChosen: if (diagnostics.clearEnabled) diagnostics.clearLogs()
    }

    SettingsSectionHeader { title: diagnostics.recentHeader }
    DiagnosticsActionTile {
        id: filterTile
        objectName: "logFilterTile"
        icon: "filter_list"
        title: diagnostics.texts.filter
        subtitle: diagnostics.filterLabel
        expands: true
        actionEnabled: diagnostics.filterEnabled
        onChosen: if (diagnostics.filterEnabled)
            filterPicker.show(diagnostics.texts.filter, diagnostics.filterOptions.map(o => o.value), diagnostics.filterCategory,
                              v => diagnostics.filterOptions.find(o => o.value === v).label, null,
                              v => diagnostics.setFilter(v))
        SettingsPickerOpener { id: filterPicker; tile: filterTile }
    }
    Repeater {
        model: diagnostics.entries
        delegate: TvFocusHighlight {
            id: entry
            required property int index
            required property string title
            required property string message
            required property string error
            required property int level
            readonly property color levelColor: level === 3 ? Theme.semantic.statusRequested
                                               : level === 2 ? Theme.semantic.statusPending
                                               : level === 1 ? Theme.semantic.statusAvailable
                                               : Theme.withOpacity(Theme.colors.onSurface, 0.6)
            objectName: "logEntry_" + index
            width: parent ? parent.width : 0
            implicitHeight: Math.max(48, texts.implicitHeight + 12)
            Accessible.role: Accessible.Button
            Accessible.name: entry.title + " " + entry.message
            Keys.onPressed: event => {
                if (!DpadKeys.isSelectKey(event.key))
                    return
                if (!event.isAutoRepeat)
                    diagnostics.copyEntry(entry.index)
                event.accepted = true
            }
            TapHandler { onTapped: diagnostics.copyEntry(entry.index) }
            Rectangle {
                anchors.fill: parent
                radius: 12
                visible: entry.focusVisible
                color: FocusTheme.onSurface
                border.width: FocusTheme.focusBorderWidth
                border.color: FocusTheme.accent
            }
            Rectangle {
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                width: 4
                height: 40
                radius: 2
                color: entry.levelColor
            }
            Column {
                id: texts
                x: 28
                y: 6
                width: parent.width - 44
                Text {
                    width: parent.width
                    text: entry.title
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: entry.focusVisible ? Qt.rgba(0, 0, 0, 0.7) : entry.levelColor
                }
                Text {
                    width: parent.width
                    text: entry.message
                    textFormat: Text.PlainText
                    wrapMode: Text.WrapAnywhere
                    font.pixelSize: 12
                    font.family: "monospace"
                    color: entry.focusVisible ? Qt.rgba(0, 0, 0, 0.87) : Theme.colors.onSurface
                }
                Text {
                    visible: entry.error.length > 0
                    width: parent.width
                    text: entry.error
                    textFormat: Text.PlainText
                    wrapMode: Text.WrapAnywhere
                    font.pixelSize: 11
                    font.family: "monospace"
                    color: entry.focusVisible ? Qt.rgba(0, 0, 0, 0.7) : Theme.semantic.statusRequested
                }
            }
        }
    }
    Column {
        objectName: "logsEmptyState"
        visible: diagnostics.shownCount === 0
        width: parent.width
        topPadding: 48
        bottomPadding: 24
        spacing: 12
        SfSymbol {
            anchors.horizontalCenter: parent.horizontalCenter
            icon: diagnostics.filterCategory >= 0 && diagnostics.entryCount > 0 ? "filter_alt_off"
                  : diagnostics.loggingEnabled ? "hourglass_empty" : "toggle_off"
            size: 40
            color: Theme.withOpacity(Theme.colors.onSurface, 0.4)
        }
        Text {
            objectName: "logsEmptyText"
            x: 24
            width: parent.width - 48
            horizontalAlignment: Text.AlignHCenter
            text: diagnostics.emptyText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.withOpacity(Theme.colors.onSurface, 0.6)
        }
    }
    Item { width: parent.width; height: 24 }
}
