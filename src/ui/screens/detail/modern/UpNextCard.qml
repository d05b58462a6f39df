import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The card beside (or under) the modern hero that offers the episode or item
// to continue: its title line says what a press does, then the overview,
// the picture, the progress and the time left. A box set shows the poster
// look. Select or a click plays; Left and Down go to the owner.
FocusScope {
    id: root
    property ModernDetailPage page: null
    property var leftAction: null
    property var downAction: null
    readonly property bool minimal: page ? page.upNext.minimal : false
    readonly property bool withOverview: !minimal && !!page && page.upNext.overview.trim().length > 0
    readonly property color accent: Theme.colors.accent

    activeFocusOnTab: true
    implicitWidth: minimal ? 200 : 310
    implicitHeight: frame.height
    Accessible.role: Accessible.Button
    Accessible.name: page ? page.upNext.title : ""
    Accessible.description: page ? page.upNext.remaining : ""
    Accessible.focusable: true
    Accessible.focused: activeFocus
    Accessible.onPressAction: root.press()

    function press() { if (root.page) root.page.playUpNext() }

    // The halo draws nothing around a card that never had the focus: it is
    // built when the card first takes it, and kept.
    property bool haloBuilt: false
    Loader {
        anchors.fill: frame
        active: root.activeFocus || root.haloBuilt
        onLoaded: root.haloBuilt = true
        sourceComponent: GlassFocusHalo {
            focused: root.activeFocus
            cornerRadius: 12
        }
    }

    Rectangle {
        id: frame
        width: root.width
        height: content.implicitHeight
        radius: 12
        color: Theme.withOpacity(Theme.colors.surface, 0.42)
        border.width: 1.25
        border.color: root.activeFocus ? (root.minimal ? (Theme.isNeonPulse ? "#FFFF2E92" : root.accent) : "transparent")
                                       : (Theme.isNeonPulse ? "#FF00F0FF" : Theme.withOpacity("white", 0.12))
        scale: root.activeFocus ? 1.03 : 1
        Behavior on scale { NumberAnimation { duration: 120 } }

        Column {
            id: content
            width: parent.width
            topPadding: root.minimal ? 12 : 12
            bottomPadding: root.minimal ? 12 : 0
            spacing: 0
            Text {
                objectName: "upNextTitle"
                x: root.minimal ? 12 : 16
                width: parent.width - 2 * x
                text: root.page ? root.page.upNext.title : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 2
                wrapMode: Text.Wrap
                font.pixelSize: Theme.text.labelMedium.size || 12
                font.weight: Font.Bold
                font.letterSpacing: L10n.letterSpacingFor(text, 0.4)
                color: root.accent
                bottomPadding: 8
            }
            // The picture: a 2:3 poster (box set), beside the overview, or at full width.
            Row {
                visible: root.withOverview
                width: parent.width
                height: visible ? Math.max(texts.implicitHeight, 84) + 14 : 0
                Column {
                    id: texts
                    width: parent.width - 150 - 16
                    leftPadding: 16
                    rightPadding: 16
                    spacing: 12
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        width: texts.width - 32
                        text: root.page ? root.page.upNext.overview : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                        font.pixelSize: Theme.text.bodySmall.size || 12
                        color: Theme.withOpacity(Theme.colors.onSurface, 0.7)
                    }
                    UpNextProgress { width: texts.width - 32; page: root.page }
                }
                UpNextPicture { width: 150; height: 84; page: root.page; anchors.verticalCenter: parent.verticalCenter }
            }
            // Without an overview: the picture at full width and the progress
            // under it (built only then).
            Loader {
                active: !root.withOverview
                visible: active
                x: root.minimal ? 12 : 16
                width: parent.width - 2 * x
                height: active ? (root.minimal ? width * 1.5 : width * 9 / 16) : 0
                sourceComponent: UpNextPicture { page: root.page }
            }
            Loader {
                active: !root.withOverview && !root.minimal
                visible: active
                x: 16
                width: parent.width - 32
                height: item ? item.implicitHeight : 0
                sourceComponent: UpNextProgress {
                    topPadding: 8
                    bottomPadding: 12
                    page: root.page
                }
            }
        }
        TapHandler { onTapped: { root.forceActiveFocus(); root.press() } }
    }

    Keys.onPressed: (event) => {
        if (event.isAutoRepeat && (event.key === Qt.Key_Return || event.key === Qt.Key_Select)) {
            event.accepted = true
        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Select) {
            root.press()
            event.accepted = true
        } else if (event.key === Qt.Key_Down && typeof root.downAction === "function") {
            root.downAction()
            event.accepted = true
        } else if (event.key === Qt.Key_Left && typeof root.leftAction === "function") {
            root.leftAction()
            event.accepted = true
        }
    }
}
