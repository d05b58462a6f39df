import QtQuick
import TarvoTV
import TarvoTV.L10n
import TarvoTV.Design

// The hero of a person's nouveau page: the round portrait beside (on a
// narrow phone above) the name, the date line, the place of birth, the
// biography clamped to its lines (longer, it takes the focus and Select
// shows it whole), and the favourite and display pills. Down from the
// pills goes to the tab strip, Up to the biography when it is clamped,
// else to the navigation bar, as Left from the favourite pill does.
FocusScope {
    id: root
    objectName: "nouveauPersonHero"
    property NouveauPersonPage person: null
    property ItemDetailViewModel viewModel: null
    // () => bool: the page's tab strip takes the focus.
    property var navigateDown: null
    readonly property Item favoriteButton: favoriteAction
    readonly property Item displayButton: displayAction
    readonly property Item biographyPart: biography
    readonly property color onSurface: Theme.colors.onSurface
    readonly property bool p: !!person && person.heroCompact
    readonly property bool q: !!person && person.compactLandscape && !person.stacked
    readonly property real avatarSize: person ? person.avatarSize : 152
    // Focus came in from outside the hero (not by the page's own move).
    signal focusEntered()

    implicitHeight: Math.max(person ? person.heroMinHeight : 0, body.height)

    function canFocusBottom() { return favoriteAction.visible || displayAction.visible }
    function focusBottom() {
        if (favoriteAction.visible)
            favoriteAction.forceActiveFocus()
        else
            displayAction.forceActiveFocus()
        return favoriteAction.activeFocus || displayAction.activeFocus
    }
    function focusAbove() {
        if (biography.overflows && biography.visible) {
            biography.forceActiveFocus()
            return true
        }
        return NavigationChrome.focusNavbar()
    }
    function down() { return typeof root.navigateDown === "function" && root.navigateDown() === true }
    onActiveFocusChanged: if (activeFocus) root.focusEntered()

    Binding {
        target: root.person
        property: "heroWidth"
        value: root.width
        when: !!root.person && root.width > 0
    }

    Item {
        id: body
        width: root.person && root.person.heroMaxWidth > 0 ? Math.min(root.width, root.person.heroMaxWidth) : root.width
        height: root.person && root.person.stacked ? avatar.height + 20 + info.height : Math.max(avatar.height, info.height)
        anchors.verticalCenter: parent.verticalCenter

        Item {
            id: avatar
            objectName: "nouveauPersonPortrait"
            width: root.avatarSize
            height: root.avatarSize
            y: root.person && root.person.stacked ? 0 : (body.height - height) / 2
            Accessible.role: Accessible.Graphic
            Accessible.name: root.person ? root.person.name : ""
            Rectangle {
                // The shadow under the circle.
                width: parent.width
                height: parent.height
                y: 12
                radius: width / 2
                color: Qt.rgba(0, 0, 0, 0.34)
                opacity: 0.5
            }
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: Theme.withOpacity(root.onSurface, 0.06)
                border.width: 1
                border.color: Theme.withOpacity(root.onSurface, 0.22)
                AdaptiveIcon {
                    anchors.centerIn: parent
                    visible: !portrait.visible
                    icon: "person"
                    size: 0.38 * root.avatarSize
                    color: Theme.withOpacity(root.onSurface, 0.38)
                }
                ArtworkImage {
                    id: portrait
                    objectName: "nouveauPersonPortraitImage"
                    anchors.fill: parent
                    anchors.margins: 1
                    source: root.person ? root.person.portraitUrl : ""
                    fillMode: Image.PreserveAspectCrop
                    authorization: true
                    cornerRadius: width / 2
                    visible: source.toString().length > 0 && status === Image.Ready
                }
            }
        }

        Column {
            id: info
            x: root.person && root.person.stacked ? 0 : avatar.width + (root.person ? root.person.avatarGap : 32)
            y: root.person && root.person.stacked ? avatar.height + 20 : (body.height - height) / 2
            width: body.width - x
            Text {
                objectName: "nouveauPersonName"
                width: parent.width
                text: root.person ? root.person.name : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: root.person ? root.person.nameLines : 2
                elide: Text.ElideRight
                lineHeight: root.p ? 1.04 : 1.03
                font.pixelSize: root.p ? (root.q ? 28 : 32) : (Theme.text.displaySmall.size || 36)
                font.weight: Font.Bold
                font.letterSpacing: L10n.letterSpacingFor(text, root.p ? -0.6 : -0.8)
                color: root.onSurface
            }
            Item { visible: dates.visible; width: 1; height: root.q ? 7 : 10 }
            Text {
                id: dates
                objectName: "nouveauPersonDates"
                visible: text.length > 0
                width: parent.width
                text: root.person ? root.person.dateLine : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.text.bodyMedium.size || 14
                font.weight: Font.Medium
                color: Theme.withOpacity(root.onSurface, 0.72)
            }
            Item { visible: place.visible; width: 1; height: root.q ? 4 : 6 }
            Text {
                id: place
                objectName: "nouveauPersonPlace"
                visible: text.length > 0
                width: parent.width
                text: root.person ? root.person.birthplace : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.text.bodyMedium.size || 14
                color: Theme.withOpacity(root.onSurface, 0.56)
            }
            Item { visible: biography.visible; width: 1; height: root.q ? 10 : 14 }
            Item {
                id: biography
                objectName: "nouveauPersonOverview"
                readonly property bool overflows: biographyText.truncated
                readonly property bool lit: activeFocus || (biographyPointer.containsMouse && InputModeTracker.pointerIsLive)
                visible: biographyText.text.length > 0
                width: Math.min(parent.width - 20, root.person ? root.person.biographyWidth : 680)
                x: 0
                height: biographyText.implicitHeight
                activeFocusOnTab: overflows
                Accessible.role: Accessible.StaticText
                Accessible.name: biographyText.text
                Accessible.focusable: overflows
                Text {
                    id: biographyText
                    width: parent.width
                    text: root.person ? root.person.biography : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: root.person ? root.person.biographyLines : 3
                    elide: Text.ElideRight
                    lineHeight: root.q ? 1.32 : 1.42
                    font.pixelSize: Theme.text.bodyLarge.size || 16
                    color: Theme.withOpacity(root.onSurface, 0.76)
                }
                Rectangle {
                    visible: biography.lit && biography.overflows
                    x: -10
                    y: -7
                    width: parent.width + 20
                    height: parent.height + 14
                    radius: 8
                    color: "transparent"
                    border.width: 1.5
                    border.color: Theme.withOpacity(root.onSurface, 0.92)
                }
                MouseArea {
                    id: biographyPointer
                    anchors.fill: parent
                    enabled: biography.overflows
                    hoverEnabled: true
                    cursorShape: biography.overflows ? Qt.PointingHandCursor : Qt.ArrowCursor
                    onClicked: root.showFullBiography()
                }
                Keys.onPressed: (event) => {
                    if (!biography.overflows)
                        return
                    if (DpadKeys.isActivateKey(event)) {
                        if (!event.isAutoRepeat)
                            root.showFullBiography()
                        event.accepted = true
                    } else if (DpadKeys.isDownKey(event.key)) {
                        favoriteAction.forceActiveFocus()
                        event.accepted = true
                    } else if (DpadKeys.isUpKey(event.key) || DpadKeys.isLeftKey(event.key)) {
                        event.accepted = NavigationChrome.focusNavbar()
                    } else if (DpadKeys.isRightKey(event.key)) {
                        event.accepted = true
                    }
                }
            }
            Item { width: 1; height: root.q ? 14 : root.p ? 20 : 24 }
            Flow {
                width: parent.width
                spacing: 12
                NouveauPersonAction {
                    id: favoriteAction
                    objectName: "nouveauPersonFavorite"
                    focus: true
                    icon: "favorite"
                    label: root.person && root.person.favorite ? L10n.tr.favorited : L10n.tr.favorite
                    highlighted: !!root.person && root.person.favorite
                    activeColor: "#FF4757"
                    compact: root.p
                    compactLandscape: root.q
                    tapAction: () => { if (root.person) root.person.toggleFavorite() }
                    leftAction: () => NavigationChrome.focusNavbar()
                    rightAction: () => displayAction.forceActiveFocus()
                    upAction: () => root.focusAbove()
                    downAction: () => root.down()
                }
                NouveauPersonAction {
                    id: displayAction
                    objectName: "nouveauPersonDisplay"
                    icon: "tune"
                    label: L10n.tr.display
                    compact: root.p
                    compactLandscape: root.q
                    tapAction: () => root.showDisplaySettings()
                    leftAction: () => favoriteAction.forceActiveFocus()
                    rightAction: () => {}
                    upAction: () => root.focusAbove()
                    downAction: () => root.down()
                }
            }
        }
    }

    function showFullBiography() {
        fullTextSlot.active = true
        fullTextSlot.item.open()
    }
    function showDisplaySettings() {
        displaySlot.active = true
        displaySlot.item.open()
    }
    Loader {
        id: fullTextSlot
        active: false
        sourceComponent: NouveauFullTextDialog {
            text: root.person ? root.person.biography : ""
        }
    }
    Loader {
        id: displaySlot
        active: false
        sourceComponent: PersonDisplaySettingsDialog {
            viewModel: root.viewModel
        }
    }
}
