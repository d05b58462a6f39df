import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "/collection/:collectionId": the collection's page while its content is
// still to come: the app's frame around a fixed text.
FocusScope {
    id: page
    objectName: "collectionScreen"
    property RoutePage route

    focus: true

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    RequestInitialFocus {
        anchors.fill: parent
        focus: true
        NavigationLayout {
            anchors.fill: parent
            focus: true
            route: page.route
            currentRoute: ""
            Text {
                objectName: "collectionPlaceholderText"
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: L10n.tr.collectionPlaceholder
                color: Theme.colors.onSurface
                font.pixelSize: 18
            }
        }
    }
}
