import QtQuick

// The achievements and social pages by key: `component(key)` gives the page
// to push, or null for a key not (yet) in the table. One line per page.
Item {
    id: table
    visible: false

    // The entries are the lines below (a default property declared in this
    // file does not take this file's own children: they are its resources).
    property var built: ({})

    function component(key) {
        if (built[key] !== undefined)
            return built[key]
        const entries = table.resources
        let made = null
        for (let i = 0; i < entries.length; ++i) {
            if (entries[i].key === undefined || entries[i].key !== key)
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

    AchievementsPageEntry { key: "chat-thread"; page: "ChatThreadScreen.qml" }
}
