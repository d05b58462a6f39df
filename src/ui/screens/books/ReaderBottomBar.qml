import QtQuick
import QtQuick.Controls
import TarvoTV
import TarvoTV.Design

// The reader's bottom bar: the position texts, previous and next around a
// slider from 1 to max, and the progress caption.
Rectangle {
    id: bar
    property color foreground: "white"
    property color pageBackground: "black"
    property bool dark: true
    property color accent: Theme.colors.accent
    property string leadingLabel
    property string trailingLabel
    property string caption
    property real value: 1
    property real max: 1
    property bool hasPrevious: false
    property bool hasNext: false
    signal previous()
    signal next()
    signal moved(real value)
    // Up from the slider: the keys go back to the page.
    signal leave()

    // The keys come in at the slider, whose Left and Right move it.
    function enter() {
        if (!slider.enabled)
            return false
        slider.forceActiveFocus()
        return true
    }

    readonly property color muted: Qt.rgba(foreground.r, foreground.g, foreground.b, 0.6)
    // Known before the column below has placed its rows.
    implicitHeight: labels.height + controls.height + captionText.implicitHeight + 12
    color: Qt.tint(pageBackground, dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.04))

    Rectangle {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 1
        color: Qt.rgba(bar.foreground.r, bar.foreground.g, bar.foreground.b, 0.12)
    }
    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 6; leftMargin: 12; rightMargin: 12 }
        Item {
            id: labels
            width: parent.width
            height: 16
            // At the reading side's start and end: anchored, they mirror.
            Text {
                objectName: "readerLeadingLabel"
                anchors.left: parent.left
                text: bar.leadingLabel
                textFormat: Text.PlainText
                color: bar.muted
                font.pixelSize: 11
            }
            Text {
                objectName: "readerTrailingLabel"
                anchors.right: parent.right
                text: bar.trailingLabel
                textFormat: Text.PlainText
                color: bar.muted
                font.pixelSize: 11
            }
        }
        Item {
            id: controls
            width: parent.width
            height: 46
            ReaderChromeButton {
                id: previousButton
                objectName: "readerPreviousButton"
                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                icon: LayoutMirroring.enabled ? "chevron_right" : "chevron_left"
                label: "Previous"
                color: bar.foreground
                enabled: bar.hasPrevious
                onActivated: bar.previous()
            }
            Slider {
                id: slider
                objectName: "readerSlider"
                anchors { left: previousButton.right; right: nextButton.left; verticalCenter: parent.verticalCenter }
                from: 1
                to: Math.max(1, bar.max)
                stepSize: bar.max > 1 ? 1 : 0
                snapMode: Slider.SnapAlways
                value: Math.min(to, Math.max(from, bar.value))
                enabled: bar.max > 1
                Accessible.name: bar.leadingLabel
                readonly property bool focusShown: activeFocus
                onMoved: bar.moved(value)
                Keys.onUpPressed: bar.leave()
                Keys.onDownPressed: {}
                background: Rectangle {
                    x: slider.leftPadding
                    y: slider.topPadding + slider.availableHeight / 2 - height / 2
                    width: slider.availableWidth
                    height: 3
                    radius: 1.5
                    color: Qt.rgba(bar.foreground.r, bar.foreground.g, bar.foreground.b, 0.25)
                    // Filled from the slider's start: the right in right to left.
                    Rectangle {
                        objectName: "readerSliderFill"
                        width: slider.position * parent.width
                        x: slider.mirrored ? parent.width - width : 0
                        height: parent.height
                        radius: 1.5
                        color: bar.accent
                    }
                }
                handle: Rectangle {
                    x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                    y: slider.topPadding + slider.availableHeight / 2 - height / 2
                    // Larger and ringed while the keys move it.
                    width: slider.focusShown ? 20 : 14
                    height: width
                    radius: width / 2
                    color: bar.accent
                    border.width: slider.focusShown ? 2 : 0
                    border.color: bar.foreground
                }
            }
            ReaderChromeButton {
                id: nextButton
                objectName: "readerNextButton"
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                icon: LayoutMirroring.enabled ? "chevron_left" : "chevron_right"
                label: "Next"
                color: bar.foreground
                enabled: bar.hasNext
                onActivated: bar.next()
            }
        }
        Text {
            id: captionText
            objectName: "readerCaption"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: bar.caption
            textFormat: Text.PlainText
            color: bar.muted
            font.pixelSize: 11
        }
    }
}
