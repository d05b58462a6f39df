import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One card of the change artwork dialog: a current image (a check badge and
// a delete badge), a remote one (its source, rating and size below), the
// missing-image card or the spinner of a category still loading. Select
// asks to delete a current image or opens a remote one's preview; a busy
// category takes neither.
FocusScope {
    id: card
    required property int kind
    required property string imageUrl
    required property int imageIndex
    required property int remoteIndex
    required property string provider
    required property string ratingText
    required property string sizeText
    property real cardWidth: 100
    property real cardHeight: 150
    property string category
    property bool busy: false
    signal deleteRequested(int imageIndex)
    signal previewRequested(int remoteIndex)

    readonly property bool current: kind === ChangeArtworkDialogModel.Current
    readonly property bool remote: kind === ChangeArtworkDialogModel.Remote
    readonly property bool selectable: (current || remote) && !busy

    width: cardWidth + 12
    height: cardHeight + (remote ? 44 : 8)
    activeFocusOnTab: kind !== ChangeArtworkDialogModel.Loading
    Accessible.role: Accessible.Button
    Accessible.name: kind === ChangeArtworkDialogModel.Missing ? L10n.tr.missing
                   : remote ? (provider.length > 0 ? provider : L10n.tr.unknown) + (sizeText.length > 0 ? " " + sizeText : "")
                   : current ? category + " " + (imageIndex + 1) : ""

    function activate() {
        if (!selectable)
            return
        if (current)
            deleteRequested(imageIndex)
        else
            previewRequested(remoteIndex)
    }
    Keys.onPressed: event => {
        if (DpadKeys.isActivateKey(event)) {
            if (!event.isAutoRepeat)
                activate()
            event.accepted = true
        }
    }

    Item {
        id: frame
        width: card.cardWidth
        height: card.cardHeight
        scale: card.activeFocus ? 1.02 : 1.0
        Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }

        Rectangle {
            anchors.fill: parent
            radius: Theme.radius(8)
            color: Theme.withOpacity(Theme.colors.onSurface, 0.06)
            border.width: card.kind === ChangeArtworkDialogModel.Missing ? 1 : 0
            border.color: Theme.withOpacity(Theme.colors.onSurface, 0.3)
        }
        Column {
            visible: card.kind === ChangeArtworkDialogModel.Missing
            anchors.centerIn: parent
            spacing: 4
            SfSymbol { anchors.horizontalCenter: parent.horizontalCenter; icon: "image_not_supported"; size: 24; color: Theme.withOpacity(Theme.colors.onSurface, 0.5) }
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: L10n.tr.missing; textFormat: Text.PlainText; color: Theme.withOpacity(Theme.colors.onSurface, 0.6); font.pixelSize: 12 }
        }
        BusyIndicatorRing {
            visible: card.kind === ChangeArtworkDialogModel.Loading
            anchors.centerIn: parent
            width: 24; height: 24
        }
        ArtworkImage {
            id: image
            visible: card.current || card.remote
            anchors.fill: parent
            active: visible
            source: visible ? card.imageUrl : ""
            authorization: card.current
            cornerRadius: 8
            placeholder: Component { Item { BusyIndicatorRing { anchors.centerIn: parent; width: 20; height: 20 } } }
            errorView: Component { Item { SfSymbol { anchors.centerIn: parent; icon: "broken_image"; size: 28; color: Theme.withOpacity(Theme.colors.onSurface, 0.5) } } }
        }
        Rectangle {
            visible: card.remote
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.height * 0.4
            radius: Theme.radius(8)
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.7) }
            }
        }
        Rectangle {
            visible: card.current
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 4
            width: 18; height: 18; radius: 9
            color: "#2E7D32"
            SfSymbol { anchors.centerIn: parent; icon: "check"; size: 13; color: "white" }
        }
        Rectangle {
            objectName: "artworkDeleteBadge"
            visible: card.current
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.margins: 4
            width: 22; height: 22; radius: 11
            color: Qt.rgba(0, 0, 0, 0.7)
            opacity: card.busy ? 0.4 : 1
            SfSymbol { anchors.centerIn: parent; icon: "delete"; size: 14; color: "#EF5350" }
            MouseArea { anchors.fill: parent; enabled: !card.busy; cursorShape: Qt.PointingHandCursor; onClicked: card.deleteRequested(card.imageIndex) }
        }
        FocusRing {
            anchors.fill: parent
            focused: card.activeFocus
            radius: Theme.radius(8)
            ringColor: Theme.colors.accent
        }
        MouseArea {
            anchors.fill: parent
            z: -1
            enabled: card.selectable
            cursorShape: Qt.PointingHandCursor
            onClicked: { card.forceActiveFocus(); card.activate() }
        }
    }
    Column {
        visible: card.remote
        anchors.top: frame.bottom
        anchors.topMargin: 4
        width: card.cardWidth
        Item {
            width: parent.width
            height: 16
            Text {
                width: parent.width - rating.width - 4
                text: card.provider
                textFormat: Text.PlainText
                color: Theme.withOpacity(Theme.colors.onSurface, 0.6)
                font.pixelSize: 11
                elide: Text.ElideRight
            }
            Row {
                id: rating
                visible: card.ratingText.length > 0
                anchors.right: parent.right
                spacing: 2
                SfSymbol { icon: "favorite"; size: 11; color: "#E53935"; anchors.verticalCenter: parent.verticalCenter }
                Text { text: card.ratingText; textFormat: Text.PlainText; color: Theme.withOpacity(Theme.colors.onSurface, 0.7); font.pixelSize: 11 }
            }
        }
        Text {
            visible: card.sizeText.length > 0
            text: card.sizeText
            textFormat: Text.PlainText
            color: Theme.withOpacity(Theme.colors.onSurface, 0.5)
            font.pixelSize: 11
        }
    }
}
