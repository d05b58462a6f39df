import QtQuick

// The soft drop shadow under a badge (0x99000000, 1.5 down), drawn as two
// translucent layers so the software renderer shows it too.
Item {
    id: root
    property real radius: 0
    Rectangle {
        x: -1; y: 0.5
        width: root.width + 2; height: root.height + 2
        radius: root.radius + 1
        color: "#33000000"
    }
    Rectangle {
        y: 1.5
        width: root.width; height: root.height
        radius: root.radius
        color: "#66000000"
    }
}
