import QtQuick
import QtQuick.Shapes
import TarvoTV
import TarvoTV.Design

// The controller test's readout: the header with the controller and its
// port, both sticks, the D-pad, the trigger bars, the button pressed last,
// and the footer with the B-hold's progress.
Item {
    id: root
    property ControllerTestPanelState panel
    height: content.implicitHeight + 32
    Accessible.role: Accessible.Pane
    Accessible.name: panel ? "Controller test, " + panel.controllerName : "Controller test"

    component Verdict: Text {
        textFormat: Text.PlainText
        color: Qt.rgba(1, 1, 1, 0.7)
        font.pixelSize: 12
        font.family: "monospace"
    }

    component StickField: Column {
        id: field
        property string label
        property point dot: Qt.point(0.5, 0.5)
        property string values
        property string verdict
        spacing: 4
        Text { text: field.label; textFormat: Text.PlainText; color: "white"; font.pixelSize: 14 }
        Rectangle {
            width: 46
            height: 46
            radius: 6
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.5)
            Rectangle {
                width: 8
                height: 8
                radius: 4
                color: FocusTheme.accent
                x: field.dot.x * (parent.width - width)
                y: field.dot.y * (parent.height - height)
            }
        }
        Text { text: field.values; textFormat: Text.PlainText; color: "white"; font.pixelSize: 13; font.family: "monospace" }
        Verdict { text: field.verdict }
    }

    component TriggerMeter: Column {
        id: meter
        property string label
        property string bar
        property string verdict
        spacing: 2
        Text { text: meter.label; textFormat: Text.PlainText; color: "white"; font.pixelSize: 14 }
        Text { text: meter.bar; textFormat: Text.PlainText; color: "white"; font.pixelSize: 15; font.family: "monospace" }
        Verdict { text: meter.verdict }
    }

    Column {
        id: content
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 10

        Item {
            width: parent.width
            height: title.implicitHeight
            Text {
                id: title
                text: "Controller test"
                textFormat: Text.PlainText
                font.bold: true
                font.pixelSize: 16
                color: "white"
            }
            Text {
                objectName: "controllerTestHeader"
                anchors.right: parent.right
                width: Math.min(implicitWidth, parent.width - title.width - 12)
                elide: Text.ElideRight
                text: root.panel ? "[" + root.panel.controllerName + " - " + root.panel.portTag + "]" : ""
                textFormat: Text.PlainText
                color: Qt.rgba(1, 1, 1, 0.8)
                font.pixelSize: 14
            }
        }
        Rectangle { width: parent.width; height: 1; color: Qt.rgba(1, 1, 1, 0.2) }
        Row {
            spacing: 24
            StickField {
                objectName: "controllerTestLeftStick"
                label: "Left stick"
                dot: root.panel ? root.panel.leftDot : Qt.point(0.5, 0.5)
                values: root.panel ? root.panel.leftValues : ""
                verdict: root.panel ? root.panel.leftVerdict : ""
            }
            StickField {
                label: "Right stick"
                dot: root.panel ? root.panel.rightDot : Qt.point(0.5, 0.5)
                values: root.panel ? root.panel.rightValues : ""
                verdict: root.panel ? root.panel.rightVerdict : ""
            }
        }
        Row {
            spacing: 8
            Text { text: "D-pad"; textFormat: Text.PlainText; color: "white"; font.pixelSize: 14 }
            Text {
                objectName: "controllerTestDpad"
                text: root.panel ? root.panel.dpadText : ""
                textFormat: Text.PlainText
                font.italic: root.panel ? !root.panel.dpadIsAxis : true
                font.family: root.panel && root.panel.dpadIsAxis ? "monospace" : title.font.family
                color: Qt.rgba(1, 1, 1, 0.8)
                font.pixelSize: 14
            }
        }
        Row {
            spacing: 16
            TriggerMeter {
                objectName: "controllerTestL2"
                label: "L2"
                bar: root.panel ? root.panel.l2Bar : ""
                verdict: root.panel ? root.panel.l2Verdict : ""
            }
            TriggerMeter {
                objectName: "controllerTestR2"
                label: "R2"
                bar: root.panel ? root.panel.r2Bar : ""
                verdict: root.panel ? root.panel.r2Verdict : ""
            }
        }
        Text { text: "Last button"; textFormat: Text.PlainText; color: "white"; font.pixelSize: 14; font.bold: true }
        Item {
            width: parent.width
            height: 44
            Column {
                Repeater {
                    model: root.panel ? root.panel.lastButton : []
                    Text {
                        required property string modelData
                        objectName: "controllerTestLastButton"
                        text: modelData
                        textFormat: Text.PlainText
                        color: "white"
                        font.pixelSize: 14
                    }
                }
            }
        }
        Rectangle { width: parent.width; height: 1; color: Qt.rgba(1, 1, 1, 0.2) }
        Row {
            height: 18
            spacing: 8
            Shape {
                id: ring
                visible: root.panel && root.panel.exitProgress > 0
                width: 16
                height: 16
                ShapePath {
                    strokeColor: "white"
                    strokeWidth: 2
                    fillColor: "transparent"
                    PathAngleArc {
                        centerX: 8; centerY: 8; radiusX: 7; radiusY: 7
                        startAngle: -90; sweepAngle: 360 * (root.panel ? root.panel.exitProgress : 0)
                    }
                }
            }
            Text {
                objectName: "controllerTestFooter"
                text: root.panel ? root.panel.footer : ""
                textFormat: Text.PlainText
                color: Qt.rgba(1, 1, 1, 0.7)
                font.pixelSize: 13
            }
        }
    }
}
