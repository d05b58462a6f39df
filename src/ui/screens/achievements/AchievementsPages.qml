import QtQuick

// The achievements and social pages by key: `component(key)` gives the page
// to push, or null for a key not (yet) in the table. One line per page.
// The lines go to Item's own default property: a default property declared
// in this file could not take this file's own children.
Item {
    id: table

    property var built: ({})

    function component(key) {
        if (built[key] !== undefined)
            return built[key]
        let made = null
        const entries = table.resources
        for (let i = 0; i < entries.length; ++i) {
            if (!(entries[i] instanceof AchievementsPageEntry) || entries[i].key !== key)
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

    AchievementsPageEntry { key: "loadout"; page: "LoadoutScreen.qml" }
    AchievementsPageEntry { key: "shop"; page: "ShopScreen.qml" }
    AchievementsPageEntry { key: "appearance"; page: "AppearanceScreen.qml" }
    AchievementsPageEntry { key: "stats"; page: "StatsScreen.qml" }
    AchievementsPageEntry { key: "activity"; page: "ActivityScreen.qml" }
    AchievementsPageEntry { key: "leaderboard"; page: "LeaderboardScreen.qml" }
    AchievementsPageEntry { key: "recap"; page: "RecapScreen.qml" }
}
