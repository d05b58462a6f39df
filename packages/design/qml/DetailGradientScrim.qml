import QtQuick

// Darkening layer of the item detail screen over its backdrop image; the same under every theme.
Rectangle {
    enabled: false
    gradient: Gradient {
        GradientStop { position: 0; color: "#CC000000" }
        GradientStop { position: 0.3; color: "#66000000" }
        GradientStop { position: 1; color: "#CC000000" }
    }
}
