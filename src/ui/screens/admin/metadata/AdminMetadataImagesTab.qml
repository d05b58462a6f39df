import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// The Images tab: the primary image, backdrop, logo, banner and thumb, each
// with Search (a provider's offers), Upload (a local file) and Delete (asked
// first). While a kind's request runs its buttons wait behind a spinner.
Flickable {
    id: tab
    property AdminMetadataImagesModel images: null
    property string itemId
    contentHeight: body.implicitHeight + 32
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    Column {
        id: body
        x: 16; y: 16
        width: Math.min(tab.width - 32, 860)
        spacing: 12
        Repeater {
            model: tab.images.cards
            delegate: AdminGlassGroup {
                id: card
                required property int kind
                required property string title
                required property string url
                required property real aspect
                required property int maxWidth
                required property bool busy
                width: body.width
                Item {
                    width: parent.width
                    height: cardBody.implicitHeight + 32
                    Column {
                        id: cardBody
                        x: 16; y: 16
                        width: parent.width - 32
                        spacing: 10
                        Text {
                            textFormat: Text.PlainText
                            text: card.title
                            color: FocusTheme.onSurface
                            font.pixelSize: 16
                            font.weight: Font.DemiBold
                        }
                        Item {
                            id: box
                            width: card.maxWidth > 0 ? Math.min(parent.width, card.maxWidth) : parent.width
                            height: width / card.aspect
                            ArtworkImage {
                                id: preview
                                anchors.fill: parent
                                source: card.url
                                authorization: true
                                fillMode: Image.PreserveAspectFit
                            }
                            Rectangle {
                                anchors.fill: parent
                                visible: preview.status !== Image.Ready
                                radius: 4
                                color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.08)
                                SfSymbol {
                                    anchors.centerIn: parent
                                    icon: "image_not_supported"
                                    size: 32
                                    color: Qt.rgba(FocusTheme.onSurface.r, FocusTheme.onSurface.g, FocusTheme.onSurface.b, 0.5)
                                }
                            }
                        }
                        Flow {
                            width: parent.width
                            spacing: 8
                            AdminPanelButton {
                                id: searchButton
                                objectName: "adminMetadataImageSearch" + card.kind
                                KeyNavigation.right: uploadButton
                                // Dimmed, not disabled: a disabled button would drop the focus.
                                opacity: card.busy ? 0.45 : 1
                                icon: "search"
                                text: L10n.tr.search
                                accessibleName: L10n.tr.search + " " + card.title
                                onPressed: if (!card.busy) tab.search(card.kind)
                                onActiveFocusChanged: if (activeFocus) FocusScroll.ensureVisible(card, 0.5, 150)
                            }
                            AdminPanelButton {
                                id: uploadButton
                                objectName: "adminMetadataImageUpload" + card.kind
                                KeyNavigation.left: searchButton
                                KeyNavigation.right: deleteButton
                                // Dimmed, not disabled: a disabled button would drop the focus.
                                opacity: card.busy ? 0.45 : 1
                                icon: "upload"
                                text: L10n.tr.adminMetadataUpload
                                accessibleName: L10n.tr.adminMetadataUpload + " " + card.title
                                onPressed: if (!card.busy) {
                                    uploadPicker.kind = card.kind
                                    uploadPicker.open()
                                }
                            }
                            AdminPanelButton {
                                id: deleteButton
                                objectName: "adminMetadataImageDelete" + card.kind
                                KeyNavigation.left: uploadButton
                                // Dimmed, not disabled: a disabled button would drop the focus.
                                opacity: card.busy ? 0.45 : 1
                                icon: "delete"
                                text: L10n.tr.delete
                                accessibleName: L10n.tr.delete + " " + card.title
                                onPressed: if (!card.busy) {
                                    deleteDialog.kind = card.kind
                                    deleteDialog.open()
                                }
                            }
                            BusyIndicator {
                                visible: card.busy
                                running: visible
                                width: 20
                                height: 20
                            }
                        }
                    }
                }
            }
        }
    }

    function search(kind) {
        picker.kind = kind
        picker.open()
    }

    FileDialog {
        id: uploadPicker
        property int kind: AdminMetadataImageKind.Primary
        title: L10n.tr.adminMetadataUpload
        nameFilters: ["Images (*.png *.jpg *.jpeg *.webp *.gif *.bmp)"]
        onAccepted: tab.images.upload(kind, selectedFile)
    }

    SettingsConfirmDialog {
        id: deleteDialog
        objectName: "adminMetadataDeleteImage"
        property int kind: AdminMetadataImageKind.Primary
        parent: Overlay.overlay
        anchors.centerIn: parent
        title: L10n.tr.format("adminMetadataDeleteImageTitle", [tab.images.kindName(kind)])
        message: L10n.tr.adminMetadataDeleteImageContent
        confirmLabel: L10n.tr.delete
        onConfirmed: tab.images.remove(kind)
    }

    AdminRemoteImagePicker {
        id: picker
        itemId: tab.itemId
        onPicked: (kind, url) => tab.images.download(kind, url)
    }
}
