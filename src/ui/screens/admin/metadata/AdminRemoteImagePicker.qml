import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The remote image picker: what the providers offer for one kind, 24 a
// page, narrowed to one provider; choosing an offer closes with its address.
FocusRestoringDialog {
    id: dialog
    objectName: "adminRemoteImagePicker"
    property string itemId
    property int kind: AdminMetadataImageKind.Primary
    signal picked(int kind, string url)

    readonly property real screenWidth: parent ? parent.width : 1280
    readonly property real screenHeight: parent ? parent.height : 800
    readonly property bool narrowScreen: screenWidth < 700

    parent: Overlay.overlay
    x: (screenWidth - width) / 2
    y: (screenHeight - height) / 2

    AdminRemoteImagePickerModel {
        id: picker
        itemId: dialog.itemId
        kind: dialog.kind
    }
    onAboutToShow: picker.start()
    onOpened: Qt.callLater(() => providerChoice.forceActiveFocus())

    Rectangle {
        objectName: "adminRemoteImagePickerSurface"
        LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
        LayoutMirroring.childrenInherit: true
        width: dialog.narrowScreen ? dialog.screenWidth - 24 : Math.min(960, dialog.screenWidth - 80)
        height: Math.min(dialog.screenHeight * 0.88, dialog.screenHeight - (dialog.narrowScreen ? 40 : 56))
        radius: Theme.radius(16)
        color: Theme.withOpacity(Theme.colors.surface, 0.97)

        Column {
            id: top
            x: 20; y: 20
            width: parent.width - 40
            spacing: 12
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: picker.title
                color: Theme.colors.onSurface
                font.pixelSize: 22
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Flow {
                id: toolbar
                width: parent.width
                spacing: width >= 560 ? 12 : 8
                AdminMetadataCombo {
                    id: providerChoice
                    objectName: "adminRemoteImageProvider"
                    width: toolbar.width >= 560 ? toolbar.width - pager.width - 12 : toolbar.width
                    label: L10n.tr.adminMetadataProvider
                    model: picker.providerChoices
                    currentIndex: picker.providerIndex
                    onChosen: index => picker.chooseProvider(index)
                    KeyNavigation.right: previousButton
                    KeyNavigation.down: grid
                }
                Row {
                    id: pager
                    spacing: 4
                    height: 56
                    AdminPanelButton {
                        id: previousButton
                        objectName: "adminRemoteImagePrevious"
                        anchors.verticalCenter: parent.verticalCenter
                        enabled: picker.canPrevious
                        icon: "chevron_left"
                        accessibleName: L10n.tr.back
                        onPressed: picker.previous()
                        KeyNavigation.right: nextButton
                        KeyNavigation.left: providerChoice
                        KeyNavigation.down: grid
                    }
                    Text {
                        objectName: "adminRemoteImagePage"
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: picker.pageText
                        color: Theme.colors.onSurface
                        font.pixelSize: 15
                    }
                    AdminPanelButton {
                        id: nextButton
                        objectName: "adminRemoteImageNext"
                        anchors.verticalCenter: parent.verticalCenter
                        enabled: picker.canNext
                        icon: "chevron_right"
                        accessibleName: L10n.tr.next
                        onPressed: picker.next()
                        KeyNavigation.left: previousButton
                        KeyNavigation.down: grid
                    }
                }
            }
        }

        Item {
            id: content
            anchors { left: parent.left; right: parent.right; top: top.bottom; bottom: footer.top; margins: 20 }
            BusyIndicator {
                anchors.centerIn: parent
                visible: picker.loading
                running: visible
            }
            Column {
                anchors.centerIn: parent
                width: parent.width
                spacing: 12
                visible: !picker.loading && picker.errorText !== ""
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    textFormat: Text.PlainText
                    text: picker.errorText
                    wrapMode: Text.WordWrap
                    color: Theme.colors.onSurface
                }
                AdminPanelButton {
                    objectName: "adminRemoteImageRetry"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: L10n.tr.retry
                    onPressed: picker.retry()
                }
            }
            Text {
                anchors.centerIn: parent
                visible: !picker.loading && picker.errorText === "" && picker.empty
                textFormat: Text.PlainText
                text: L10n.tr.adminNoRemoteImages
                color: Theme.colors.onSurface
            }
            GridView {
                id: grid
                objectName: "adminRemoteImageGrid"
                anchors.fill: parent
                visible: !picker.loading && picker.errorText === "" && !picker.empty
                clip: true
                keyNavigationEnabled: true
                activeFocusOnTab: true
                Accessible.role: Accessible.List
                Accessible.name: picker.title
                readonly property int columns: picker.columnsFor(width)
                cellWidth: width / columns
                cellHeight: cellWidth / picker.cellAspectFor(columns)
                model: picker.images
                Keys.onUpPressed: event => {
                    if (currentIndex < columns) providerChoice.forceActiveFocus()
                    else event.accepted = false
                }
                Keys.onPressed: event => {
                    if (DpadKeys.isSelectKey(event.key) && currentItem) {
                        dialog.choose(currentItem.url)
                        event.accepted = true
                    }
                }
                delegate: Item {
                    id: cell
                    required property int index
                    required property string url
                    required property string previewUrl
                    required property string provider
                    required property string sizeText
                    width: grid.cellWidth
                    height: grid.cellHeight
                    Accessible.role: Accessible.Button
                    Accessible.name: (provider !== "" ? provider : L10n.tr.adminMetadataRemoteImage) + (sizeText !== "" ? " " + sizeText : "")
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: 6
                        radius: 12
                        clip: true
                        color: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.06)
                        border.width: cell.GridView.isCurrentItem && grid.activeFocus ? 2 : 0
                        border.color: Theme.colors.accent
                        Item {
                            id: previewBox
                            width: parent.width
                            height: parent.height - labels.height - 20
                            ArtworkImage {
                                id: art
                                anchors.fill: parent
                                source: cell.previewUrl
                                fillMode: Image.PreserveAspectCrop
                            }
                            Rectangle {
                                anchors.fill: parent
                                visible: art.status !== Image.Ready
                                color: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.08)
                                SfSymbol {
                                    anchors.centerIn: parent
                                    icon: "image_not_supported"
                                    size: 28
                                    color: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.5)
                                }
                            }
                        }
                        Column {
                            id: labels
                            x: 10
                            anchors.top: previewBox.bottom
                            anchors.topMargin: 10
                            width: parent.width - 20
                            spacing: 2
                            Text {
                                width: parent.width
                                textFormat: Text.PlainText
                                text: cell.provider !== "" ? cell.provider : L10n.tr.adminMetadataRemoteImage
                                color: Theme.colors.onSurface
                                font.pixelSize: 14
                                font.weight: Font.DemiBold
                                elide: Text.ElideRight
                            }
                            Text {
                                visible: cell.sizeText !== ""
                                width: parent.width
                                textFormat: Text.PlainText
                                text: cell.sizeText
                                color: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g, Theme.colors.onSurface.b, 0.7)
                                font.pixelSize: 12
                            }
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: dialog.choose(cell.url)
                    }
                }
            }
        }

        Item {
            id: footer
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 20 }
            height: 40
            AdminPanelButton {
                objectName: "adminRemoteImageCancel"
                anchors.right: parent.right
                text: L10n.tr.cancel
                onPressed: dialog.close()
            }
        }
    }

    function choose(url) {
        dialog.close()
        if (url !== "")
            dialog.picked(dialog.kind, url)
    }
}
