import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The details tab: in one focusable frame, the file's name, size, format
// and date, its video stream, its audio and subtitle tracks (the one
// playback would pick underlined; past two, a toggle shows them all) and
// whether the server plays it directly here, with the reasons when not.
// Down walks the frame's scroll, then the toggles; Up and Back return to
// the tab bar. ModernDetailsTab says what it shows.
FocusScope {
    id: root
    property ModernDetailsTab tab: null
    property var upAction: null
    property var revealAction: null
    readonly property bool neon: Theme.isNeonPulse
    readonly property bool hasAudioToggle: !!tab && tab.audioToggle.length > 0
    readonly property bool hasSubtitleToggle: !!tab && tab.subtitleToggle.length > 0
    readonly property bool failed: !!tab && tab.verdict === ModernDetailsTab.Failed

    implicitHeight: frame.height

    function enter() { frame.forceActiveFocus() }
    function back() { if (typeof root.upAction === "function") root.upAction() }
    function scrollBy(dy) {
        const max = Math.max(0, scroller.contentHeight - scroller.height)
        const to = Math.max(0, Math.min(max, scroller.contentY + dy))
        if (to === scroller.contentY)
            return false
        scrollAnimation.to = to
        scrollAnimation.restart()
        return true
    }
    // Down from the frame or a control: the next control below it.
    function focusBelow(from) {
        const order = [frame, audioToggle, subtitleToggle, retry]
        for (let i = order.indexOf(from) + 1; i < order.length; ++i) {
            if (order[i].visible) {
                order[i].forceActiveFocus()
                return
            }
        }
    }
    function focusAbove(from) {
        const order = [frame, audioToggle, subtitleToggle, retry]
        for (let i = order.indexOf(from) - 1; i >= 0; --i) {
            if (order[i].visible) {
                order[i].forceActiveFocus()
                return
            }
        }
    }

    BackInterceptor {
        stage: BackInterceptor.Inline
        enabled: root.activeFocus
        onBackRequested: event => {
            root.back()
            event.accepted = true
        }
    }

    Item {
        id: frame
        objectName: "detailsTabContent"
        width: root.width
        height: Math.min(400, scroller.contentHeight + 32)
        activeFocusOnTab: true
        Accessible.role: Accessible.Grouping
        Accessible.name: L10n.tr.fileInformation
        onActiveFocusChanged: if (activeFocus && typeof root.revealAction === "function") root.revealAction(frame, 0.1)
        Keys.onPressed: event => {
            if (!frame.activeFocus) // a control inside handles its own keys
                return
            if (DpadKeys.isDownKey(event.key)) {
                if (!(root.tab && root.tab.scrollable && root.scrollBy(60)))
                    root.focusBelow(frame)
                event.accepted = true
            } else if (DpadKeys.isUpKey(event.key)) {
                if (!(root.tab && root.tab.scrollable && root.scrollBy(-60)))
                    root.back()
                event.accepted = true
            } else if (DpadKeys.isSelectKey(event.key) && root.tab && root.tab.scrollable) {
                (root.hasAudioToggle ? audioToggle : subtitleToggle).forceActiveFocus()
                event.accepted = true
            }
        }

        Rectangle {
            objectName: "detailsTabFocusFrame"
            anchors.fill: parent
            radius: 12
            color: Theme.withOpacity("white", 0.02)
            border.width: frame.activeFocus ? 1.5 : 1
            border.color: frame.activeFocus ? (root.neon ? Theme.colors.accent : FocusTheme.focusBorderColor)
                                            : Theme.withOpacity("white", 0.08)
            Behavior on border.width { NumberAnimation { duration: 150 } }
        }

        Flickable {
            id: scroller
            x: 16
            y: 16
            width: parent.width - 32
            height: parent.height - 32
            contentWidth: width
            contentHeight: info.height
            clip: true
            interactive: !Theme.isTV && contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            NumberAnimation { id: scrollAnimation; target: scroller; property: "contentY"; duration: 100; easing.type: Easing.OutQuad }

            Column {
                id: info
                width: scroller.width

                // Every line at the reading start, whatever its script.
                Text {
                    anchors.left: parent.left
                    text: L10n.tr.fileInformation
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.text.titleMedium.size || 16
                    font.weight: Font.Bold
                    color: "white"
                }
                Item { width: 1; height: 12 }
                Rectangle {
                    width: info.width
                    height: fileBox.implicitHeight + 24
                    radius: 8
                    color: Theme.withOpacity("white", 0.04)
                    border.width: 1
                    border.color: Theme.withOpacity("white", 0.1)
                    Column {
                        id: fileBox
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 4
                        Text {
                            objectName: "detailsFileName"
                            width: parent.width
                            horizontalAlignment: Text.AlignLeft
                            text: root.tab ? root.tab.fileName : ""
                            textFormat: Text.PlainText
                            elide: Text.ElideMiddle
                            font.pixelSize: Theme.text.bodyLarge.size || 16
                            font.weight: Font.DemiBold
                            color: "white"
                        }
                        Text {
                            objectName: "detailsFileSize"
                            anchors.left: parent.left
                            text: root.tab ? root.tab.sizeLine : ""
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.text.bodySmall.size || 12
                            color: Theme.withOpacity("white", 0.7)
                        }
                        Text {
                            visible: text.length > 0
                            anchors.left: parent.left
                            text: root.tab ? root.tab.dateLine : ""
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.text.bodySmall.size || 12
                            color: Theme.withOpacity("white", 0.7)
                        }
                    }
                }
                Item { width: 1; height: 24 }
                ModernInfoRow {
                    visible: !!root.tab && root.tab.videoLine.length > 0
                    width: info.width
                    label: "Video"
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignLeft
                        text: root.tab ? root.tab.videoLine : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        lineHeight: 1.3
                        font.pixelSize: Theme.text.bodyMedium.size || 14
                        color: Theme.withOpacity("white", 0.9)
                    }
                }
                ModernInfoRow {
                    visible: !!root.tab && root.tab.audioLines.count > 0
                    width: info.width
                    label: L10n.tr.audioLabel
                    Repeater {
                        model: root.tab ? root.tab.audioLines : null
                        delegate: ModernTrackLine {}
                    }
                }
                ModernInfoToggle {
                    id: audioToggle
                    objectName: "audioShowAll"
                    visible: root.hasAudioToggle
                    text: root.tab ? root.tab.audioToggle : ""
                    onActivated: root.tab.toggleAudio()
                    upAction: () => root.focusAbove(audioToggle)
                    downAction: () => root.focusBelow(audioToggle)
                }
                Item { width: 1; height: 10 }
                ModernInfoRow {
                    visible: !!root.tab && root.tab.subtitleLines.count > 0
                    width: info.width
                    label: L10n.tr.subtitlesLabel
                    Repeater {
                        model: root.tab ? root.tab.subtitleLines : null
                        delegate: ModernTrackLine {}
                    }
                }
                ModernInfoToggle {
                    id: subtitleToggle
                    objectName: "subtitleShowAll"
                    visible: root.hasSubtitleToggle
                    text: root.tab ? root.tab.subtitleToggle : ""
                    onActivated: root.tab.toggleSubtitles()
                    upAction: () => root.focusAbove(subtitleToggle)
                    downAction: () => root.focusBelow(subtitleToggle)
                }
                Item { width: 1; height: 12 }

                // Whether the server plays the file directly here.
                Row {
                    objectName: "directPlayChecking"
                    anchors.left: parent.left
                    visible: !!root.tab && root.tab.verdict === ModernDetailsTab.Checking
                    spacing: 8
                    BusyIndicatorRing { width: 14; height: 14; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        text: L10n.tr.checkingDirectPlay
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.text.bodySmall.size || 12
                        color: Theme.withOpacity("white", 0.54)
                    }
                }
                Row {
                    objectName: "directPlayVerdict"
                    anchors.left: parent.left
                    visible: !!root.tab && (root.failed || root.tab.verdict === ModernDetailsTab.DirectPlay
                                            || root.tab.verdict === ModernDetailsTab.NoDirectPlay)
                    spacing: 0
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: L10n.tr.directPlayCapabilityLabel
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.text.bodyMedium.size || 14
                        font.weight: Font.DemiBold
                        color: Theme.withOpacity("white", 0.54)
                    }
                    Text {
                        objectName: "directPlayAnswer"
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.failed ? L10n.tr.failedToLoad
                              : root.tab && root.tab.verdict === ModernDetailsTab.DirectPlay ? L10n.tr.yes : L10n.tr.no
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.text.bodyMedium.size || 14
                        font.weight: root.failed ? Font.Normal : Font.Bold
                        color: root.failed ? Theme.withOpacity("white", 0.7)
                               : root.tab && root.tab.verdict === ModernDetailsTab.DirectPlay ? "#FF2E7D32" : "#FFD32F2F"
                    }
                    Item { width: root.failed ? 8 : 0; height: 1 }
                    ModernInfoToggle {
                        id: retry
                        objectName: "directPlayRetry"
                        visible: root.failed
                        text: L10n.tr.retry
                        indent: 0
                        onActivated: root.tab.retry()
                        upAction: () => root.focusAbove(retry)
                        downAction: () => {}
                    }
                }
                Column {
                    visible: !!root.tab && root.tab.verdict === ModernDetailsTab.NoDirectPlay && root.tab.reasons.count > 0
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    width: info.width - 12
                    topPadding: 6
                    Repeater {
                        model: root.tab ? root.tab.reasons : null
                        delegate: Column {
                            required property var model
                            width: parent.width
                            topPadding: 3
                            Text {
                                width: parent.width
                                horizontalAlignment: Text.AlignLeft
                                text: "\u2022 " + parent.model.text
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: Theme.text.bodySmall.size || 12
                                color: Theme.withOpacity("white", 0.7)
                            }
                            Text {
                                visible: text.length > 0
                                anchors.left: parent.left
                                anchors.leftMargin: 12
                                width: parent.width - 12
                                topPadding: 2
                                text: parent.model.hint
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: 11
                                font.italic: true
                                color: Theme.colors.accent
                            }
                        }
                    }
                }
            }
        }
    }

    component ModernInfoRow: Row {
        id: infoRow
        property string label
        default property alias values: valueColumn.data
        bottomPadding: visible ? 10 : 0
        height: visible ? implicitHeight : 0
        Text {
            width: 90
            horizontalAlignment: Text.AlignLeft
            text: infoRow.label
            textFormat: Text.PlainText
            font.pixelSize: Theme.text.bodyMedium.size || 14
            font.weight: Font.DemiBold
            color: Theme.withOpacity("white", 0.54)
        }
        Column {
            id: valueColumn
            width: infoRow.width - 90
        }
    }
    component ModernTrackLine: Text {
        required property var model
        width: parent ? parent.width : 0
        horizontalAlignment: Text.AlignLeft
        text: model.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        lineHeight: 1.3
        font.pixelSize: Theme.text.bodyMedium.size || 14
        font.weight: model.highlighted ? Font.Bold : Font.Normal
        font.underline: model.highlighted
        color: model.highlighted ? "white" : Theme.withOpacity("white", 0.7)
    }
    component ModernInfoToggle: FocusableWrapper {
        id: toggle
        property string text
        property real indent: 90
        signal activated()
        // `indent` from the reading start (a row it stands in places it itself).
        x: LayoutMirroring.enabled && parent ? parent.width - width - indent : indent
        width: toggleText.implicitWidth + 20
        height: visible ? toggleText.implicitHeight + 8 : 0
        borderRadius: 6
        suppressFocusGlow: true
        semanticLabel: text
        tapAction: function() { toggle.activated() }
        leftAction: function() {}
        rightAction: function() {}
        Text {
            id: toggleText
            anchors.centerIn: parent
            text: toggle.text
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.Bold
            color: Theme.colors.accent
        }
    }
}
