import QtQuick

// The rounded fill behind a lit toolbar pill button; the button sets its
// colour, rounding and ring.
Rectangle {
    enabled: false
}
