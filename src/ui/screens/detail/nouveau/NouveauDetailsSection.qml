import QtQuick
import TarvoTV
import TarvoTV.L10n
import TarvoTV.Design

// The section that closes the nouveau page: its title, the item's studios
// as badges, the request service's chips and facts, and the file that would
// play with the server's direct-play answer. From top to bottom the focus
// goes badges, chips, the invisible reading place; Down and Up in the
// reading place scroll the reading block by at most 52 % of the screen,
// then Down pages the page by 40 % and Up climbs (the page decides both).
FocusScope {
    id: root
    property NouveauPageModel page: null
    property real inset: 0
    // (down, leave) => bool: the page's paging, or with leave its hop out
    // of the section; true when it was handled.
    property var navigate: null
    // (down) => bool: one step of the reading block, else the page's paging
    // (Down) or the climb above the reading place (Up).
    property var read: null
    readonly property alias readingBlock: readingArea
    readonly property bool shown: page ? page.detailsShown : false

    width: parent ? parent.width : 0
    implicitHeight: shown ? column.implicitHeight + 88 : 0
    visible: shown

    readonly property bool chipsShown: !!page && page.seerrTags.length > 0
    readonly property ModernDetailsTab fileDetails: page ? page.fileDetails : null
    readonly property var studioNames: page ? page.studios : []
    readonly property bool hasFile: !!page && (page.fileName.length > 0 || page.sizeLine.length > 0)
    readonly property bool rightToLeft: Qt.application.layoutDirection === Qt.RightToLeft
    // The studio badge last focused, where Up from below returns.
    property int rememberedStudio: -1

    function canFocusTop() { return root.shown && root.visible }
    function focusTop() {
        if (!root.canFocusTop())
            return false
        if (root.focusStudio(0))
            return true
        if (root.chipsShown)
            chips.enterFirst()
        else
            reader.forceActiveFocus()
        return true
    }
    function focusBottom() {
        if (!root.canFocusTop())
            return false
        if (root.hasFile || stats.visible || !root.focusAboveReader(false))
            reader.forceActiveFocus()
        return true
    }
    // Up from the reading place's top: the chips when shown, else the
    // remembered studio, else (with climb) out of the section.
    function focusAboveReader(climb) {
        if (root.chipsShown) {
            chips.enterFirst()
            return true
        }
        if (root.focusRememberedStudio())
            return true
        return climb !== false && typeof root.navigate === "function" && root.navigate(false, true)
    }
    function focusStudio(index) {
        const badge = studioRepeater.itemAt(index)
        if (!badge)
            return false
        badge.forceActiveFocus()
        return true
    }
    function focusRememberedStudio() {
        if (studioRepeater.count === 0)
            return false
        const index = root.rememberedStudio >= 0 && root.rememberedStudio < studioRepeater.count
                ? root.rememberedStudio : studioRepeater.count - 1
        return root.focusStudio(index)
    }
    // The badge a key moves to from `index`, by the badges' centres.
    function studioMove(index, move) {
        const centres = []
        for (let i = 0; i < studioRepeater.count; ++i) {
            const badge = studioRepeater.itemAt(i)
            centres.push(badge.mapToItem(root, badge.width / 2, badge.height / 2))
        }
        const to = root.page ? root.page.studioMove(centres, index, move, root.rightToLeft) : -1
        return to >= 0 && root.focusStudio(to)
    }
    function studioKey(index, event) {
        if (DpadKeys.isSelectKey(event.key) || event.key === Qt.Key_Space) {
            if (!event.isAutoRepeat)
                AppRouter.push(Destinations.studio(root.studioNames[index]))
            return true
        }
        if (DpadKeys.isLeftKey(event.key))
            return root.studioMove(index, NouveauPageModel.Left)
                   || (!!root.page && root.page.navbarLeft && NavigationChrome.focusNavbar())
        if (DpadKeys.isRightKey(event.key))
            return root.studioMove(index, NouveauPageModel.Right)
        if (DpadKeys.isUpKey(event.key))
            return root.studioMove(index, NouveauPageModel.Up)
                   || (typeof root.navigate === "function" && root.navigate(false, true))
        if (DpadKeys.isDownKey(event.key)) {
            if (root.studioMove(index, NouveauPageModel.Down))
                return true
            if (root.chipsShown) {
                chips.enterFirst()
            } else if (readingArea.visible) {
                reader.forceActiveFocus()
                Qt.callLater(() => { if (typeof root.read === "function") root.read(true) })
            } else if (typeof root.navigate === "function") {
                root.navigate(true, true)
            }
            return true
        }
        return false
    }

    Rectangle {
        anchors.fill: parent
        color: Qt.tint(Qt.rgba(Theme.colors.background.r, Theme.colors.background.g, Theme.colors.background.b, 1),
                       Theme.withOpacity(Theme.colors.onSurface, 0.055))
    }

    // The invisible reading place, at the reading area's top.
    Item {
        id: reader
        objectName: "nouveauDetailsReader"
        x: readingArea.x + column.x
        y: readingArea.y + column.y
        width: 1
        height: 1
        focus: true
        activeFocusOnTab: true
        Accessible.role: Accessible.StaticText
        Accessible.name: L10n.tr.details
        Accessible.focusable: true
        Keys.onPressed: (event) => {
            if (DpadKeys.isDownKey(event.key)) {
                if (typeof root.read === "function")
                    root.read(true)
                event.accepted = true
            } else if (DpadKeys.isUpKey(event.key)) {
                event.accepted = typeof root.read === "function" && root.read(false)
            } else if (DpadKeys.isRightKey(event.key) && retry.visible) {
                retry.forceActiveFocus()
                event.accepted = true
            } else if (DpadKeys.isLeftKey(event.key) && root.page && root.page.navbarLeft) {
                event.accepted = NavigationChrome.focusNavbar()
            }
        }
    }
    Rectangle {
        objectName: "nouveauDetailsFocus"
        visible: reader.activeFocus
        x: root.inset - 12
        y: column.y + readingArea.y - 12
        width: column.width + 24
        height: readingArea.height + 24
        radius: 10
        color: "transparent"
        border.width: FocusTheme.focusBorderWidth
        border.color: Theme.isNeonPulse ? Theme.colors.accent : FocusTheme.focusBorderColor
    }

    component GroupTitle: Text {
        textFormat: Text.PlainText
        font.pixelSize: Theme.text.labelMedium.size || 13
        font.weight: Font.DemiBold
        font.letterSpacing: 0.25
        color: Theme.withOpacity(Theme.colors.onSurface, 0.46)
    }
    // Between two columns of the technical description.
    component Divider: Item {
        width: 57
        height: 132
        Rectangle {
            x: 28
            width: 1
            height: parent.height
            color: Theme.withOpacity(Theme.colors.onSurface, 0.08)
        }
    }
    component EmptyValue: Text {
        text: "—"
        textFormat: Text.PlainText
        font.pixelSize: Theme.text.bodySmall.size || 13
        color: Theme.withOpacity(Theme.colors.onSurface, 0.28)
    }
    // One group of the technical description: its title, 12 px, its lines.
    component TrackGroup: Column {
        id: group
        property string title
        property var lines: null
        readonly property int count: tracks.count
        spacing: 12
        GroupTitle { text: group.title }
        EmptyValue { visible: tracks.count === 0 }
        Column {
            width: parent.width
            spacing: 7
            Repeater {
                id: tracks
                model: group.lines
                delegate: Row {
                    required property string text
                    required property bool highlighted
                    spacing: 9
                    Rectangle {
                        y: 6
                        width: 5
                        height: 5
                        radius: 2.5
                        color: parent.highlighted ? Theme.colors.accent : Theme.withOpacity(Theme.colors.onSurface, 0.22)
                    }
                    Text {
                        width: group.width - 14
                        text: parent.text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        lineHeight: 1.3
                        font.pixelSize: Theme.text.bodySmall.size || 13
                        font.weight: parent.highlighted ? Font.DemiBold : Font.Normal
                        color: Theme.withOpacity(Theme.colors.onSurface, parent.highlighted ? 0.94 : 0.66)
                    }
                }
            }
        }
    }

    Column {
        id: column
        x: root.inset
        y: 44
        width: root.width - 2 * root.inset
        spacing: 0
        Text {
            objectName: "nouveauDetailsTitle"
            // At the reading side: right to left at the right.
            x: LayoutMirroring.enabled ? parent.width - width : 0
            text: L10n.tr.details
            textFormat: Text.PlainText
            font.pixelSize: Theme.text.titleMedium.size || 20
            font.weight: Font.DemiBold
            color: Theme.withOpacity(Theme.colors.onSurface, 0.92)
        }
        Item { visible: studios.visible; width: 1; height: 26 }
        // The studios: one badge each in wrapping rows; a badge opens the
        // studio's page.
        Column {
            id: studios
            objectName: "nouveauDetailsStudios"
            visible: studioRepeater.count > 0
            width: parent.width
            spacing: 10
            GroupTitle { text: L10n.tr.studios }
            Flow {
                width: parent.width
                spacing: 8
                LayoutMirroring.enabled: root.rightToLeft
                LayoutMirroring.childrenInherit: true
                Repeater {
                    id: studioRepeater
                    model: root.studioNames
                    delegate: Item {
                        id: badge
                        required property int index
                        required property string modelData
                        objectName: "nouveauStudio_" + index
                        readonly property bool lit: activeFocus
                        width: plate.width
                        height: Math.max(44, plate.height)
                        activeFocusOnTab: true
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData
                        Accessible.focusable: true
                        Accessible.focused: activeFocus
                        Accessible.onPressAction: AppRouter.push(Destinations.studio(modelData))
                        onActiveFocusChanged: if (activeFocus) root.rememberedStudio = index
                        Keys.onPressed: (event) => { event.accepted = root.studioKey(index, event) }
                        Rectangle {
                            id: plate
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.verticalCenterOffset: badge.lit ? -1.5 : 0
                            width: Math.min(name.implicitWidth + 22, column.width)
                            height: name.implicitHeight + 12
                            radius: 7
                            scale: badge.lit ? 1.04 : 1
                            color: Theme.withOpacity(Theme.colors.onSurface, badge.lit ? 0.105 : 0.032)
                            border.width: badge.lit ? 1.2 : 1
                            border.color: Theme.withOpacity(Theme.colors.onSurface, badge.lit ? 0.62 : 0.075)
                            Behavior on scale { NumberAnimation { duration: 130; easing.type: Easing.OutCubic } }
                            Behavior on anchors.verticalCenterOffset { NumberAnimation { duration: 130; easing.type: Easing.OutCubic } }
                            Text {
                                id: name
                                x: 11
                                y: 6
                                width: Math.min(implicitWidth, column.width - 22)
                                text: badge.modelData
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                lineHeight: 1.2
                                font.pixelSize: Theme.text.bodySmall.size || 13
                                font.weight: badge.lit ? Font.DemiBold : Font.Medium
                                color: Theme.withOpacity(Theme.colors.onSurface, badge.lit ? 0.98 : 0.74)
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: AppRouter.push(Destinations.studio(badge.modelData))
                        }
                    }
                }
            }
        }
        Item { visible: root.chipsShown; width: 1; height: studios.visible ? 20 : 24 }
        SeerrItemChips {
            id: chips
            objectName: "nouveauDetailsSeerrChips"
            visible: root.chipsShown
            tags: root.page ? root.page.seerrTags : []
            focusUp: () => {
                if (!root.focusRememberedStudio() && typeof root.navigate === "function")
                    root.navigate(false, true)
            }
            focusDown: () => {
                if (readingArea.visible) {
                    reader.forceActiveFocus()
                    Qt.callLater(() => { if (typeof root.read === "function") root.read(true) })
                } else if (typeof root.navigate === "function") {
                    root.navigate(true, true)
                }
            }
        }
        // The reading area: the request service's facts and the file.
        Column {
            id: readingArea
            objectName: "nouveauDetailsReading"
            visible: stats.visible || root.hasFile
            width: parent.width
            Item { visible: stats.visible; width: 1; height: studios.visible || root.chipsShown ? 26 : 24 }
            SeerrStatsCard {
                id: stats
                objectName: "nouveauDetailsSeerrFacts"
                visible: !!root.page && root.page.seerrStats
                width: Math.min(parent.width, 640)
                status: root.page ? root.page.seerrStatus : ""
                facts: root.page ? root.page.seerrFacts : null
            }
            Item {
                visible: root.hasFile
                width: 1
                height: studios.visible || root.chipsShown || stats.visible ? 46 : 24
            }
            // The technical description: four columns from 900 px on, else one.
            Grid {
                id: technical
                objectName: "nouveauDetailsTechnical"
                readonly property var columnWidths: root.page ? root.page.detailsColumnWidths(width) : []
                readonly property bool fourColumns: columnWidths.length === 4
                visible: root.hasFile
                width: parent.width
                columns: fourColumns ? 7 : 1
                rowSpacing: 26
                columnSpacing: 0
                LayoutMirroring.enabled: root.rightToLeft
                LayoutMirroring.childrenInherit: true

                Column {
                    id: fileGroup
                    objectName: "nouveauDetailsFile"
                    width: technical.fourColumns ? technical.columnWidths[0] : technical.width
                    spacing: 12
                    GroupTitle { text: L10n.tr.fileInformation }
                    Column {
                        width: parent.width
                        spacing: 7
                        Text {
                            objectName: "nouveauDetailsFileName"
                            visible: text.length > 0
                            width: parent.width
                            text: root.page ? root.page.fileName : ""
                            textFormat: Text.PlainText
                            wrapMode: Text.WrapAnywhere
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            lineHeight: 1.35
                            font.pixelSize: Theme.text.bodyMedium.size || 14
                            font.weight: Font.Medium
                            color: Theme.withOpacity(Theme.colors.onSurface, 0.9)
                        }
                        Text {
                            width: parent.width
                            text: root.page ? root.page.sizeLine : ""
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            lineHeight: 1.3
                            font.pixelSize: Theme.text.bodySmall.size || 13
                            color: Theme.withOpacity(Theme.colors.onSurface, 0.5)
                        }
                    }
                    // Whether the server plays the file directly here.
                    Item {
                        objectName: "nouveauDirectPlay"
                        readonly property int verdict: root.fileDetails ? root.fileDetails.verdict : ModernDetailsTab.None
                        visible: verdict !== ModernDetailsTab.None
                        width: parent.width
                        height: checking.visible ? checking.height : answer.visible ? answer.height : failed.height
                        Row {
                            id: checking
                            objectName: "nouveauDirectPlayChecking"
                            visible: parent.verdict === ModernDetailsTab.Checking
                            spacing: 8
                            BusyIndicatorRing { width: 10; height: 10; anchors.verticalCenter: parent.verticalCenter }
                            Text {
                                text: L10n.tr.checkingDirectPlay
                                textFormat: Text.PlainText
                                lineHeight: 1.3
                                font.pixelSize: Theme.text.labelSmall.size || 11
                                color: Theme.withOpacity(Theme.colors.onSurface, 0.42)
                            }
                        }
                        Column {
                            id: answer
                            objectName: "nouveauDirectPlayAnswer"
                            readonly property bool direct: parent.verdict === ModernDetailsTab.DirectPlay
                            visible: direct || parent.verdict === ModernDetailsTab.NoDirectPlay
                            width: parent.width
                            spacing: 5
                            Row {
                                spacing: 8
                                Rectangle {
                                    objectName: "nouveauDirectPlayDot"
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 6
                                    height: 6
                                    radius: 3
                                    color: answer.direct ? Theme.semantic.statusAvailable : Theme.semantic.statusError
                                }
                                Text {
                                    text: L10n.tr.directPlay
                                    textFormat: Text.PlainText
                                    lineHeight: 1.3
                                    font.pixelSize: Theme.text.labelSmall.size || 11
                                    font.weight: Font.DemiBold
                                    color: Theme.withOpacity(Theme.colors.onSurface, answer.direct ? 0.58 : 0.68)
                                }
                            }
                            Text {
                                objectName: "nouveauDirectPlayReasons"
                                visible: !answer.direct && text.length > 0
                                x: 14
                                width: parent.width - 14
                                text: root.fileDetails ? root.fileDetails.reasonTexts.join(" · ") : ""
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                lineHeight: 1.35
                                font.pixelSize: Theme.text.labelSmall.size || 11
                                color: Theme.withOpacity(Theme.colors.onSurface, 0.4)
                            }
                        }
                        Row {
                            id: failed
                            objectName: "nouveauDirectPlayFailed"
                            visible: parent.verdict === ModernDetailsTab.Failed
                            spacing: 8
                            Text {
                                objectName: "nouveauDirectPlayFailure"
                                anchors.verticalCenter: parent.verticalCenter
                                width: Math.min(implicitWidth, fileGroup.width - retry.width - 8)
                                text: L10n.tr.failedToLoad
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                lineHeight: 1.3
                                font.pixelSize: Theme.text.labelSmall.size || 11
                                color: Theme.withOpacity(Theme.colors.onSurface, 0.42)
                                // The cause in the user's words, for the reader.
                                Accessible.name: root.fileDetails && root.fileDetails.failureText.length > 0
                                                 ? text + ": " + root.fileDetails.failureText : text
                            }
                            FocusableWrapper {
                                id: retry
                                objectName: "nouveauDirectPlayRetry"
                                visible: failed.visible
                                width: retryLabel.implicitWidth + 20
                                height: retryLabel.implicitHeight + 8
                                borderRadius: 6
                                semanticLabel: L10n.tr.retry
                                Accessible.role: Accessible.Button
                                Accessible.onPressAction: tapAction()
                                tapAction: () => {
                                    reader.forceActiveFocus()
                                    if (root.fileDetails)
                                        root.fileDetails.retry()
                                }
                                upAction: () => reader.forceActiveFocus()
                                leftAction: () => reader.forceActiveFocus()
                                downAction: () => { reader.forceActiveFocus(); if (typeof root.read === "function") root.read(true) }
                                Text {
                                    id: retryLabel
                                    x: 10
                                    y: 4
                                    text: L10n.tr.retry
                                    textFormat: Text.PlainText
                                    font.pixelSize: 12
                                    font.weight: Font.Bold
                                    color: Theme.colors.accent
                                }
                            }
                        }
                    }
                }
                Divider { visible: technical.fourColumns }
                Column {
                    id: videoGroup
                    objectName: "nouveauDetailsVideo"
                    visible: technical.fourColumns || videoText.text.length > 0
                    width: technical.fourColumns ? technical.columnWidths[1] : technical.width
                    spacing: 12
                    GroupTitle { text: L10n.tr.videoHeading }
                    EmptyValue { visible: videoText.text.length === 0 }
                    Text {
                        id: videoText
                        visible: text.length > 0
                        width: parent.width
                        text: root.page ? root.page.videoLine : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        lineHeight: 1.35
                        font.pixelSize: Theme.text.bodySmall.size || 13
                        color: Theme.withOpacity(Theme.colors.onSurface, 0.72)
                    }
                }
                Divider { visible: technical.fourColumns }
                TrackGroup {
                    id: audioGroup
                    objectName: "nouveauDetailsAudio"
                    title: L10n.tr.audioLabel
                    lines: root.fileDetails ? root.fileDetails.audioLines : null
                    visible: technical.fourColumns || count > 0
                    width: technical.fourColumns ? technical.columnWidths[2] : technical.width
                }
                Divider { visible: technical.fourColumns }
                TrackGroup {
                    objectName: "nouveauDetailsSubtitles"
                    title: L10n.tr.subtitlesLabel
                    lines: root.fileDetails ? root.fileDetails.subtitleLines : null
                    visible: technical.fourColumns || count > 0
                    width: technical.fourColumns ? technical.columnWidths[3] : technical.width
                }
            }
        }
    }
}
