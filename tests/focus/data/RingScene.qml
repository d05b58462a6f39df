import QtQuick
import TarvoTV

// Two administration tab buttons, the first with the keys, over a field
// the pointer can move across.
Rectangle {
    width: 400
    height: 200
    color: "#101014"
    Row {
        x: 20
        y: 20
        spacing: 8
        AdminPanelButton { objectName: "tabA"; text: "General"; filled: true; focus: true }
        AdminPanelButton { objectName: "tabB"; text: "Access" }
    }
}
