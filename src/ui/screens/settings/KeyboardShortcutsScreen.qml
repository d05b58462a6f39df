import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "Keyboard shortcuts": the keys of the application, the video player and
// the reader in the theme's colours, then where to see them while a video
// plays. Up and Down scroll the list.
SettingsCategoryPage {
    id: screen
    objectName: "keyboardShortcutsScreen"
    heading: L10n.tr.keyboardShortcutsTitle
    initialItem: body

    KeyboardShortcutsModel {
        id: shortcuts
        context: KeyboardShortcutsModel.Settings
    }

    FocusScope {
        id: body
        objectName: "keyboardShortcutsBody"
        width: parent ? parent.width : 0
        height: content.implicitHeight
        activeFocusOnTab: true
        Accessible.role: Accessible.List
        Accessible.name: L10n.tr.keyboardShortcutsTitle
        Keys.onPressed: event => { event.accepted = FocusScroll.arrowScroll(screen.list, event, false) }

        Column {
            id: content
            width: parent.width
            topPadding: 8
            bottomPadding: 8
            KeyboardShortcutList {
                objectName: "keyboardShortcutList"
                x: 16
                width: parent.width - 32
                sections: shortcuts.sections
                onDark: false
            }
            Text {
                x: 16
                width: parent.width - 32
                topPadding: 16
                bottomPadding: 24
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: L10n.tr.keyboardShortcutsPlayerHint
                font.pixelSize: 12
                color: Theme.withOpacity(FocusTheme.onSurface, 0.7)
            }
        }
    }
}
