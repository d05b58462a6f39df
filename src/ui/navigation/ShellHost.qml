import QtQuick

// Holds a run of pages that share a shell: the shell's frame gets the nested
// page stack as its `navigator` and places it in its content area.
FocusScope {
    id: host

    property var entry: null

    PageStack {
        id: inner
        objectName: "shellNavigator"
        focus: true
        entries: host.entry ? host.entry.pages : []
    }

    Loader {
        id: frame
        anchors.fill: parent
        focus: true
        Component.onCompleted: {
            if (host.entry)
                setSource(host.entry.component, { shell: host.entry, navigator: inner })
        }
    }
    LeavingPageBlocker { }
}
