import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// One author's audiobooks; each opens its audiobook page.
FocusScope {
    id: page
    objectName: "librivoxAuthorBooksScreen"
    property RoutePage route
    focus: true
    readonly property bool compact: (FocusEnvironment.isPhone && !FocusEnvironment.isTV) || width < 600
    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true
    LibrivoxAuthorBooksScreenModel { id: screen; route: page.route }
    Component.onCompleted: list.forceActiveFocus()
    function open(i) { AppRouter.pushPage("LibrivoxBookDetailScreen", screen.openBook(i)) }

    Rectangle { anchors.fill: parent; color: "#0F182A" }
    DiscoverPageBar { id: bar; width: parent.width; title: screen.author; downTarget: list }
    ListView {
        id: list
        objectName: "librivoxAuthorBooks"
        anchors.top: bar.bottom
        anchors.topMargin: 8
        anchors.bottom: parent.bottom
        x: page.compact ? 16 : 24
        width: parent.width - 2 * x
        spacing: 10
        clip: true
        model: screen.books
        keyNavigationEnabled: true
        KeyNavigation.up: bar.backButton
        Keys.onReturnPressed: page.open(currentIndex)
        Keys.onEnterPressed: page.open(currentIndex)
        delegate: Rectangle {
            required property var modelData
            required property int index
            width: list.width
            height: 114
            radius: 12
            color: "#1A2740"
            border.width: list.activeFocus && list.currentIndex === index ? 2 : 0
            border.color: FocusTheme.focusBorderColor
            Accessible.role: Accessible.ListItem
            Accessible.name: modelData.title
            Rectangle {
                id: cover
                x: 12
                y: 12
                width: 60
                height: 90
                radius: 8
                clip: true
                color: modelData.color
                SfSymbol { anchors.centerIn: parent; icon: "headphones"; size: 20 }
                ArtworkImage { anchors.fill: parent; visible: modelData.cover.length > 0; source: modelData.cover; cornerRadius: 8 }
            }
            Column {
                anchors.left: cover.right
                anchors.leftMargin: 12
                anchors.right: parent.right
                anchors.rightMargin: 36
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Text { width: parent.width; textFormat: Text.PlainText; text: modelData.title; color: "white"; font.pixelSize: 15; font.weight: Font.DemiBold; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight }
                Text { visible: modelData.duration.length > 0; textFormat: Text.PlainText; text: modelData.duration; color: "#9EDBFF"; font.pixelSize: 13 }
                Text { visible: modelData.genres.length > 0; textFormat: Text.PlainText; text: modelData.genres; color: "#5C7290"; font.pixelSize: 12 }
            }
            TapHandler { onTapped: page.open(index) }
        }
    }
}
