import QtQuick
import QtQuick.Window
import TarvoTV
import TarvoTV.L10n
import TarvoTV.Design

// The trick play section's simulated player: the seek preview as the stored
// choices lay it out over an hour-long video of drawn frames, with its
// slider and the hint under it. Nothing while trick play is off. The slider
// is one stop in traversal: Up and Down move on, Left and Right move the
// simulated position by one skip-forward length; a drag moves it too.
FocusScope {
    id: root
    objectName: "trickplaySettingsPreview"
    readonly property TrickplaySettingsPreviewModel preview: previewModel
    visible: previewModel.shown
    width: parent ? parent.width : 0
    implicitHeight: visible ? 16 + frameBox.height + 4 + hint.implicitHeight + 8 : 0
    activeFocusOnTab: previewModel.shown
    Accessible.role: Accessible.Slider
    Accessible.name: L10n.tr.trickplaySettingsPreviewHint
    Accessible.focusable: true

    TrickplaySettingsPreviewModel {
        id: previewModel
        screenWidth: root.Screen.width
        screenHeight: root.Screen.height
        windowWidth: frameBox.width
    }

    // Scrolled into view, its middle in the list's middle, once it has the keys.
    onActiveFocusChanged: if (activeFocus) Qt.callLater(() => FocusScroll.ensureVisible(root, 0.5, 150))

    Keys.onPressed: event => {
        if (DpadKeys.isUpKey(event.key) || DpadKeys.isDownKey(event.key)) {
            const next = root.nextItemInFocusChain(DpadKeys.isDownKey(event.key))
            if (next && next !== root)
                next.forceActiveFocus()
            event.accepted = true
        } else if (DpadKeys.isLeftKey(event.key) || DpadKeys.isRightKey(event.key)) {
            const forward = DpadKeys.isRightKey(event.key) !== (root.LayoutMirroring.enabled === true)
            previewModel.step(forward ? 1 : -1)
            event.accepted = true
        }
    }

    // A drawn frame: the brand mark at the frame's spot and its number.
    component FakeFrame: Rectangle {
        id: fake
        property real frame: 0
        property bool large: false
        // Where the mark stands, each coordinate -1 .. 1.
        property point spot: Qt.point(0, 0)
        readonly property real side: Math.min(width, height) * (large ? 0.6 : 0.7)
        color: "black"
        clip: true
        Item {
            width: fake.side
            height: fake.side
            x: (fake.width - width) * (fake.spot.x + 1) / 2
            y: (fake.height - height) * (fake.spot.y + 1) / 2
            TarvoBrand {
                anchors.centerIn: parent
                brandHeight: 32
                scale: Math.min(parent.width / Math.max(1, implicitWidth), parent.height / Math.max(1, implicitHeight))
            }
        }
        Text {
            anchors { right: parent.right; bottom: parent.bottom; rightMargin: 3; bottomMargin: 2 }
            text: String(fake.frame)
            textFormat: Text.PlainText
            color: Qt.rgba(1, 1, 1, 0.7)
            font.bold: true
            font.pixelSize: fake.large ? 16 : 12
        }
    }

    Rectangle {
        id: frameBox
        objectName: "trickplayPreviewWindow"
        y: 16
        x: 16
        width: parent.width - 32
        height: previewModel.windowHeight
        radius: 8
        color: Theme.colors.scrim
        clip: true
        // The keys are on the slider: the window is framed.
        border.width: root.activeFocus && InputModeTracker.keyboardMode ? 2 : 0
        border.color: FocusEnvironment.focusColor

        SfSymbol {
            anchors.centerIn: parent
            icon: "play_arrow"
            size: Math.min(parent.width, parent.height) * 0.25
            color: Qt.rgba(1, 1, 1, 0.4)
        }

        // The whole picture: one frame fitted by the zoom choice.
        Rectangle {
            objectName: "trickplayPreviewFull"
            visible: previewModel.fullPicture
            anchors.fill: parent
            anchors.margins: frameBox.border.width
            color: "black"
            clip: true
            readonly property real frameAspect: 160 / 90
            readonly property real boxAspect: width / Math.max(1, height)
            readonly property bool wider: boxAspect > frameAspect
            FakeFrame {
                objectName: "trickplayPreviewFullFrame"
                large: true
                frame: previewModel.frame
                spot: previewModel.logoAt(frame)
                anchors.centerIn: parent
                width: previewModel.zoom === TrickplaySettingsPreviewModel.Stretch ? parent.width
                       : (previewModel.zoom === TrickplaySettingsPreviewModel.Crop) === parent.wider ? parent.width
                       : parent.height * parent.frameAspect
                height: previewModel.zoom === TrickplaySettingsPreviewModel.Stretch ? parent.height
                        : (previewModel.zoom === TrickplaySettingsPreviewModel.Crop) === parent.wider
                          ? parent.width / parent.frameAspect : parent.height
            }
        }

        // One tile or the strip, above the slider.
        Row {
            objectName: "trickplayPreviewStrip"
            visible: !previewModel.fullPicture
            x: previewModel.stripX
            y: frameBox.height - previewModel.stripRise - previewModel.tileHeight
            spacing: 4
            Repeater {
                model: previewModel.tiles
                delegate: Rectangle {
                    id: chrome
                    required property var model
                    readonly property bool current: model.offset === 0
                    objectName: current ? "trickplayPreviewCurrent" : "trickplayPreviewTile"
                    width: previewModel.tileWidth
                    height: previewModel.tileHeight
                    opacity: model.frame >= 0 ? 1 : 0
                    color: "black"
                    radius: Theme.isPixel ? 0 : 8
                    border.width: current ? 2 : (Theme.borders.cardBorder ? Theme.borders.cardBorder.width : 0)
                    border.color: current ? Theme.colors.accent
                                          : (Theme.borders.cardBorder ? Theme.borders.cardBorder.color : "transparent")
                    FakeFrame {
                        anchors.fill: parent
                        anchors.margins: chrome.border.width
                        radius: Theme.isPixel ? 0 : 7
                        frame: chrome.model.frame
                        spot: previewModel.logoAt(frame)
                    }
                }
            }
        }

        // The slider over the simulated hour.
        Item {
            id: slider
            objectName: "trickplayPreviewSlider"
            x: 8
            width: parent.width - 16
            height: 28
            y: parent.height - previewModel.bottomArea
            readonly property real fraction: previewModel.positionMs / previewModel.durationMs
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: 4
                radius: 2
                color: Theme.colors.rangeTrack
                Rectangle {
                    width: parent.width * slider.fraction
                    height: parent.height
                    radius: 2
                    color: Theme.colors.rangeProgress
                }
            }
            Rectangle {
                visible: root.activeFocus && InputModeTracker.keyboardMode
                width: 28
                height: 28
                radius: 14
                x: slider.width * slider.fraction - 14
                anchors.verticalCenter: parent.verticalCenter
                color: Theme.withOpacity(Theme.colors.rangeThumb, 0.24)
            }
            Rectangle {
                width: 14
                height: 14
                radius: 7
                x: slider.width * slider.fraction - 7
                anchors.verticalCenter: parent.verticalCenter
                color: Theme.colors.rangeThumb
            }
            MouseArea {
                anchors.fill: parent
                anchors.topMargin: -8
                anchors.bottomMargin: -8
                preventStealing: true
                function seekTo(x) { previewModel.seek(Math.max(0, Math.min(1, x / slider.width)) * previewModel.durationMs) }
                onPressed: mouse => { root.forceActiveFocus(); seekTo(mouse.x) }
                onPositionChanged: mouse => { if (pressed) seekTo(mouse.x) }
            }
        }
    }

    Text {
        id: hint
        objectName: "trickplayPreviewHint"
        anchors.top: frameBox.bottom
        anchors.topMargin: 4
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: L10n.tr.trickplaySettingsPreviewHint
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: Theme.withOpacity(Theme.colors.onSurface, 0.6)
    }
}
