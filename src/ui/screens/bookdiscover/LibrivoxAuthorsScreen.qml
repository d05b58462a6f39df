import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The authors of the audiobooks the discover tab loaded, with their counts;
// one opens that author's audiobooks.
FocusScope {
    id: page
    objectName: "librivoxAuthorsScreen"
    property RoutePage route
    focus: true
    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true
    LibrivoxAuthorsScreenModel { id: screen; route: page.route }
    Component.onCompleted: list.forceActiveFocus()

    Rectangle { anchors.fill: parent; color: "#0F182A" }
    DiscoverPageBar { id: bar; width: parent.width; title: L10n.tr.format("authorsCountTitle", [screen.authors.length]); downTarget: list }
    ListView {
        id: list
        objectName: "librivoxAuthors"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        model: screen.authors
        keyNavigationEnabled: true
        KeyNavigation.up: bar.backButton
        Keys.onReturnPressed: AppRouter.pushPage("LibrivoxAuthorBooksScreen", screen.openAuthor(currentIndex))
        Keys.onEnterPressed: AppRouter.pushPage("LibrivoxAuthorBooksScreen", screen.openAuthor(currentIndex))
        delegate: Rectangle {
            required property var modelData
            required property int index
            width: list.width
            height: 64
            color: list.activeFocus && list.currentIndex === index ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
            Accessible.role: Accessible.ListItem
            Accessible.name: modelData.name
            Rectangle {
                id: avatar
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 40
                radius: 20
                color: modelData.color
                Text { anchors.centerIn: parent; textFormat: Text.PlainText; text: modelData.initial; color: "white"; font.bold: true }
            }
            Column {
                anchors.left: avatar.right
                anchors.leftMargin: 16
                anchors.right: chevron.left
                anchors.verticalCenter: parent.verticalCenter
                Text { width: parent.width; textFormat: Text.PlainText; text: modelData.name; color: "white"; font.weight: Font.DemiBold; elide: Text.ElideRight }
                Text { textFormat: Text.PlainText; text: L10n.tr.format("audiobookCountLabel", [modelData.count]); color: "#9EDBFF"; font.pixelSize: 13 }
            }
            SfSymbol { id: chevron; anchors.right: parent.right; anchors.rightMargin: 16; anchors.verticalCenter: parent.verticalCenter; icon: page.LayoutMirroring.enabled ? "chevron_left" : "chevron_right"; color: "#5C7290" }
            TapHandler { onTapped: AppRouter.pushPage("LibrivoxAuthorBooksScreen", screen.openAuthor(index)) }
        }
    }
}
