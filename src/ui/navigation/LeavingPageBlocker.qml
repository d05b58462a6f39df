import QtQuick
import QtQuick.Controls

// Over a page of a page stack: while the page is on its way out it takes no
// press (the page arriving does, see PageStackPointer).
MouseArea {
    objectName: "leavingPageBlocker"
    anchors.fill: parent
    z: 1
    enabled: parent.StackView.status === StackView.Deactivating
    visible: enabled
    acceptedButtons: Qt.AllButtons
}
