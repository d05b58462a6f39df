import QtQuick
import TarvoTV

// A one-line field of the metadata editor, scrolled into view when it takes
// the focus; every edit is reported.
AdminTextField {
    id: field
    signal edited(string text)
    input.activeFocusOnTab: true
    input.onTextEdited: field.edited(input.text)
    input.onActiveFocusChanged: if (input.activeFocus) FocusScroll.ensureVisible(field, 0.5, 150)
}
