import QtQuick
import TarvoTV
import TarvoTV.Design

// A button of the request service's dialogs: a rounded box, primary (amber
// unless a colour is given) or plain; a button without an action is grey,
// stays focusable and does nothing. While loading it shows a spinner and,
// when given, its loading label.
FocusableWrapper {
    id: root
    property string label
    property bool isPrimary: false
    property bool active: true // an inactive button is grey and does nothing
    signal clicked()
    property bool isLoading: false
    property string loadingLabel
    property color color: "#FFFF8F00"
    property string icon
    property color textColor: "white"
    readonly property bool enabledButton: active
    readonly property color foreground: enabledButton ? textColor : Theme.withOpacity("white", 0.38)

    implicitHeight: 44
    implicitWidth: content.implicitWidth + 32
    borderRadius: 10
    semanticLabel: label
    Accessible.role: Accessible.Button
    tapAction: () => { if (root.enabledButton) root.clicked() }

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius(10)
        color: !root.isPrimary ? Theme.withOpacity("white", 0.10)
                               : root.enabledButton ? root.color : Theme.withOpacity("white", 0.12)
        Row {
            id: content
            anchors.centerIn: parent
            spacing: root.isLoading ? 10 : 8
            BusyIndicatorRing {
                visible: root.isLoading
                anchors.verticalCenter: parent.verticalCenter
                size: 18
            }
            AdaptiveIcon {
                id: iconMark
                visible: !root.isLoading && root.icon.length > 0
                anchors.verticalCenter: parent.verticalCenter
                icon: root.icon
                size: 18
                color: root.foreground
            }
            Text {
                visible: !root.isLoading || root.loadingLabel.length > 0
                anchors.verticalCenter: parent.verticalCenter
                // A narrow button (two side by side on a phone) keeps its
                // label whole: the text shrinks to 12 before it is cut.
                width: Math.min(implicitWidth, root.width - 16 - (iconMark.visible ? iconMark.width + content.spacing : 0))
                text: root.isLoading ? root.loadingLabel : root.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 12
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: root.foreground
            }
        }
    }
}
