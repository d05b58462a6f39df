import QtQuick

// The achievements and social pages by key: `component(key)` gives the page
// to push, or null for a key not (yet) in the table. One line per page.
AchievementsPageTable {
    id: table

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

    AchievementsPageEntry { key: "chat-thread"; page: "ChatThreadScreen.qml" }
    AchievementsPageEntry { key: "chats"; page: "ChatsScreen.qml" }
    AchievementsPageEntry { key: "new-chat"; page: "PersonPickerScreen.qml" }
    AchievementsPageEntry { key: "person-picker"; page: "PersonPickerScreen.qml" }
    AchievementsPageEntry { key: "group-info"; page: "GroupInfoScreen.qml" }
    AchievementsPageEntry { key: "new-group"; page: "NewGroupScreen.qml" }
}
