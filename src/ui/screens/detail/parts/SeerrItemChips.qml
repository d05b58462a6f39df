import QtQuick
import TarvoTV
import TarvoTV.L10n
import TarvoTV.Design

// The request service's genres and tags of a title: one chip that opens a
// dialog of them all (genres, networks, keywords), each chip opening the
// service's browse grid filtered by it. Up and Down leave the chip for the
// sections around it; in the dialog Down goes from Close to the first chip.
FocusScope {
    id: root
    property var tags: []          // {kind, name, route}, genres, networks, keywords
    property var focusUp: null     // functions returning nothing
    property var focusDown: null
    readonly property bool open: dialog.opened

    implicitHeight: chip.implicitHeight
    implicitWidth: chip.implicitWidth

    function enterFirst() { chip.forceActiveFocus() }
    function openDialog() { dialog.open() }
    function close() { dialog.close() }
    function sectionOf(kind) { return root.tags.filter(tag => tag.kind === kind) }

    SeerrBrowseChip {
        id: chip
        objectName: "seerrTagsChip"
        focus: true
        label: L10n.tr.genresAndTags
        background: Theme.withOpacity("white", 0.10)
        borderColor: Theme.withOpacity("white", 0.24)
        textColor: Theme.withOpacity("white", 0.9)
        upAction: () => { if (typeof root.focusUp === "function") root.focusUp() }
        downAction: () => { if (typeof root.focusDown === "function") root.focusDown() }
        onTapped: root.openDialog()
    }

    FocusRestoringDialog {
        id: dialog
        objectName: "seerrTagsPopup"
        onOpened: closeButton.forceActiveFocus()

        readonly property real areaWidth: parent ? parent.width : 0
        readonly property real areaHeight: parent ? parent.height : 0

        Rectangle {
            objectName: "seerrTagsDialog"
            width: Math.min(640, dialog.areaWidth - 48)
            height: Math.min(520, dialog.areaHeight - 72, column.implicitHeight + 48)
            radius: Theme.radius(16)
            color: Theme.withOpacity(Theme.colors.surface, 0.94)
            border.width: Theme.borders.cardBorder.width
            border.color: Theme.borders.cardBorder.color

            Column {
                id: column
                x: 24; y: 24
                width: parent.width - 48
                spacing: 16
                Row {
                    width: parent.width
                    Text {
                        width: parent.width - closeButton.width
                        anchors.verticalCenter: parent.verticalCenter
                        text: L10n.tr.genresAndTags
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 20
                        font.weight: Font.Bold
                        color: "white"
                    }
                    FocusableWrapper {
                        id: closeButton
                        objectName: "seerrTagsClose"
                        width: 36
                        height: 36
                        borderRadius: 18
                        semanticLabel: L10n.tr.close
                        Accessible.role: Accessible.Button
                        tapAction: () => dialog.close()
                        downAction: () => {
                            const first = sections.firstChip()
                            if (first)
                                first.forceActiveFocus()
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: 18
                            color: closeButton.activeFocus ? Theme.withOpacity(FocusTheme.focusBorderColor, 0.2)
                                                           : Theme.withOpacity("white", 0.08)
                            AdaptiveIcon {
                                anchors.centerIn: parent
                                icon: "close"
                                size: 20
                                color: Theme.withOpacity("white", 0.7)
                            }
                        }
                    }
                }
                Flickable {
                    id: scroller
                    width: parent.width
                    // What the panel's largest height leaves under the header.
                    height: Math.min(sections.implicitHeight,
                                     Math.max(0, Math.min(520, dialog.areaHeight - 72) - 48 - 52))
                    contentHeight: sections.implicitHeight
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    Column {
                        id: sections
                        width: scroller.width
                        // The first chip of the first section that has one.
                        property Item first: null
                        function firstChip() { return first }
                        Repeater {
                            model: [{kind: "genre", heading: L10n.tr.adminMetadataGenres},
                                    {kind: "network", heading: L10n.tr.networks},
                                    {kind: "keyword", heading: L10n.tr.adminMetadataTags}]
                            delegate: Column {
                                required property var modelData
                                readonly property var chips: root.sectionOf(modelData.kind)
                                visible: chips.length > 0
                                width: sections.width
                                bottomPadding: 16
                                spacing: 8
                                Text {
                                    text: modelData.heading
                                    textFormat: Text.PlainText
                                    font.pixelSize: 13
                                    font.weight: Font.DemiBold
                                    color: Theme.withOpacity("white", 0.7)
                                }
                                Flow {
                                    width: parent.width
                                    spacing: modelData.kind === "keyword" ? 6 : 8
                                    Repeater {
                                        model: chips
                                        delegate: SeerrBrowseChip {
                                            id: tagChip
                                            required property var modelData
                                            required property int index
                                            objectName: "seerrTagChip_" + modelData.kind + "_" + index
                                            label: modelData.name
                                            compact: modelData.kind === "keyword"
                                            background: modelData.kind === "genre" ? Theme.withOpacity("white", 0.12)
                                                      : modelData.kind === "keyword" ? Theme.withOpacity("white", 0.08)
                                                      : "transparent"
                                            borderColor: modelData.kind === "network" ? Theme.withOpacity("white", 0.24)
                                                                                       : "transparent"
                                            textColor: modelData.kind === "genre" ? "white" : Theme.withOpacity("white", 0.7)
                                            Component.onCompleted: if (index === 0 && root.tags.length > 0
                                                                       && root.tags[0].kind === modelData.kind)
                                                sections.first = tagChip
                                            onTapped: {
                                                const route = modelData.route
                                                dialog.close()
                                                AppRouter.push(route)
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
