import QtQuick
import TarvoTV

// The base of every setup control: a focus number for the page's ordered
// traversal, activation by a tap or an activate key's first key-down (a held
// key activates once), and every other key left to travel on to the page.
FocusScope {
    id: control

    property int setupFocusOrder: 0
    readonly property bool focused: activeFocus
    // Each control draws its own focus look (outline, underline, panel)
    // while it holds the focus.
    readonly property bool focusShown: focused
    signal activated()

    activeFocusOnTab: false

    Keys.onPressed: event => {
        if (DpadKeys.isActivateKey(event)) {
            event.accepted = true
            control.activated()
        } else if (event.isAutoRepeat && DpadKeys.isSelectKey(event.key)) {
            event.accepted = true
        }
    }
    TapHandler {
        onTapped: {
            control.forceActiveFocus()
            control.activated()
        }
    }
}
