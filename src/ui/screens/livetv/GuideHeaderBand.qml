import QtQuick
import TarvoTV

// One band of the guide header on TV: a focus scope that reports focus
// entering it and hands the Up and Down that nothing inside took to the
// screen's band moves. Off TV it only groups its controls.
FocusScope {
    id: root
    // The band's GuideHeaderBands.Band.
    property int which
    property bool tv: false
    // function(which, up) → whether the screen took the key.
    property var moveAction: null
    signal entered()
    onActiveFocusChanged: if (activeFocus && tv) entered()
    Keys.onPressed: event => {
        if (!tv || typeof moveAction !== "function")
            return
        const up = DpadKeys.isUpKey(event.key)
        if (up || DpadKeys.isDownKey(event.key))
            event.accepted = moveAction(which, up)
    }
}
