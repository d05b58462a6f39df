import QtQuick
import TarvoTV
import TarvoTV.L10n
import TarvoTV.Design

// The section that closes the nouveau page: its title, the item's studios
// and the file that would play. Its reading place takes the focus; Down
// pages the page by 40 % of the screen, Up pages back to the section's top
// edge and then leaves it (the page decides both).
FocusScope {
    id: root
    property NouveauPageModel page: null
    property real inset: 0
    // (down) => bool: the page's paging or hop; true when it was handled.
    property var navigate: null
    readonly property bool shown: page ? page.detailsShown : false

    width: parent ? parent.width : 0
    implicitHeight: shown ? column.implicitHeight + 88 : 0
    visible: shown

    readonly property bool chipsShown: !!page && page.seerrTags.length > 0
    readonly property ModernDetailsTab fileDetails: page ? page.fileDetails : null

    function canFocusTop() { return root.shown && root.visible }
    function focusTop() {
        if (!root.canFocusTop())
            return false
        if (root.chipsShown)
            chips.enterFirst()
        else
            reader.forceActiveFocus()
        return true
    }
    function focusBottom() {
        if (!root.canFocusTop())
            return false
        reader.forceActiveFocus()
        return true
    }
    // Up from the reading place's top: the chips when shown.
    function focusChips() {
        if (!root.chipsShown)
            return false
        chips.enterFirst()
        return true
    }

    Rectangle {
        anchors.fill: parent
        color: Qt.tint(Qt.rgba(Theme.colors.background.r, Theme.colors.background.g, Theme.colors.background.b, 1),
                       Theme.withOpacity(Theme.colors.onSurface, 0.055))
    }

    // The invisible reading place.
    Item {
        id: reader
        objectName: "nouveauDetailsReader"
        width: 1
        height: 1
        focus: true
        activeFocusOnTab: true
        Accessible.role: Accessible.StaticText
        Accessible.name: L10n.tr.details
        Accessible.focusable: true
        Keys.onPressed: (event) => {
            if (DpadKeys.isDownKey(event.key)) {
                if (typeof root.navigate === "function")
                    root.navigate(true)
                event.accepted = true
            } else if (DpadKeys.isUpKey(event.key)) {
                event.accepted = typeof root.navigate === "function" && root.navigate(false)
            } else if (DpadKeys.isLeftKey(event.key) && root.page && root.page.navbarLeft) {
                event.accepted = NavigationChrome.focusNavbar()
            }
        }
    }
    Rectangle {
        objectName: "nouveauDetailsFocus"
        visible: reader.activeFocus
        x: root.inset - 12
        y: 32
        width: column.width + 24
        height: column.implicitHeight + 24
        radius: 10
        color: "transparent"
        border.width: FocusTheme.focusBorderWidth
        border.color: Theme.isNeonPulse ? Theme.colors.accent : FocusTheme.focusBorderColor
    }

    Column {
        id: column
        x: root.inset
        y: 44
        width: root.width - 2 * root.inset
        spacing: 0
        Text {
            objectName: "nouveauDetailsTitle"
            text: L10n.tr.details
            textFormat: Text.PlainText
            font.pixelSize: Theme.text.titleMedium.size || 20
            font.weight: Font.DemiBold
            color: Theme.withOpacity(Theme.colors.onSurface, 0.92)
        }
        Item { visible: studios.visible; width: 1; height: 26 }
        Text {
            id: studios
            objectName: "nouveauDetailsStudios"
            visible: text.length > 0
            width: parent.width
            text: root.page ? root.page.studios.join("  ·  ") : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.withOpacity(Theme.colors.onSurface, 0.86)
        }
        Item { visible: root.chipsShown; width: 1; height: studios.visible ? 20 : 24 }
        SeerrItemChips {
            id: chips
            objectName: "nouveauDetailsSeerrChips"
            visible: root.chipsShown
            tags: root.page ? root.page.seerrTags : []
            focusUp: () => { if (typeof root.navigate === "function") root.navigate(false, true) }
            focusDown: () => reader.forceActiveFocus()
        }
        Item { visible: stats.visible; width: 1; height: studios.visible || root.chipsShown ? 26 : 24 }
        SeerrStatsCard {
            id: stats
            objectName: "nouveauDetailsSeerrFacts"
            visible: !!root.page && root.page.seerrStats
            width: Math.min(parent.width, 640)
            status: root.page ? root.page.seerrStatus : ""
            facts: root.page ? root.page.seerrFacts : null
        }
        Item { visible: file.visible; width: 1; height: studios.visible || root.chipsShown || stats.visible ? 46 : 24 }
        Column {
            id: file
            visible: root.page && (root.page.fileName.length > 0 || root.page.sizeLine.length > 0)
            width: parent.width
            spacing: 12
            Text {
                text: L10n.tr.fileInformation
                textFormat: Text.PlainText
                font.pixelSize: Theme.text.labelMedium.size || 13
                font.weight: Font.DemiBold
                font.letterSpacing: 0.25
                color: Theme.withOpacity(Theme.colors.onSurface, 0.46)
            }
            Repeater {
                model: root.page ? [root.page.fileName, root.page.sizeLine, root.page.videoLine].filter(t => t.length > 0) : []
                delegate: Text {
                    required property string modelData
                    width: file.width
                    text: modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.WrapAnywhere
                    font.pixelSize: 14
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.8)
                }
            }
        }
        // The audio and subtitle tracks, the one playback would pick marked.
        Repeater {
            model: [
                { title: L10n.tr.audioLabel, lines: root.fileDetails ? root.fileDetails.audioLines : null, name: "nouveauDetailsAudio" },
                { title: L10n.tr.subtitlesLabel, lines: root.fileDetails ? root.fileDetails.subtitleLines : null, name: "nouveauDetailsSubtitles" }
            ]
            delegate: Column {
                id: group
                required property var modelData
                objectName: modelData.name
                visible: file.visible && !!modelData.lines && tracks.count > 0
                width: column.width
                topPadding: 26
                spacing: 12
                Text {
                    text: group.modelData.title
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.text.labelMedium.size || 13
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.25
                    color: Theme.withOpacity(Theme.colors.onSurface, 0.46)
                }
                Column {
                    width: parent.width
                    spacing: 7
                    Repeater {
                        id: tracks
                        model: group.modelData.lines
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
        }
    }
}
