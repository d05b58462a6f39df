import QtQuick

// The achievements and social pages by key: `component(key)` gives the page
// to push, or null for a key not (yet) in the table. One line per page in
// `entries`: its key and its file in this folder.
QtObject {
    id: table

    readonly property var entries: [
        { key: "chat-thread", page: "ChatThreadScreen.qml" },
        { key: "chats", page: "ChatsScreen.qml" },
        { key: "new-chat", page: "PersonPickerScreen.qml" },
        { key: "person-picker", page: "PersonPickerScreen.qml" },
        { key: "group-info", page: "GroupInfoScreen.qml" },
        { key: "new-group", page: "NewGroupScreen.qml" },
    ]
    property var built: ({})

    function component(key) {
        if (built[key] !== undefined)
            return built[key]
        let made = null
        for (let i = 0; i < entries.length; ++i) {
            if (entries[i].key !== key)
                continue
            made = Qt.createComponent(Qt.resolvedUrl(entries[i].page))
            if (made.status !== Component.Ready) {
                console.warn("achievements page", key, made.errorString())
                made = null
            }
            break
        }
        built[key] = made
        return made
    }

}
