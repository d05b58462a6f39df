import QtQuick

// What AchievementsPages is: its entries (children given where the table is
// used, so a default property declared here) and the page of a key.
QtObject {
    id: table

    default property list<AchievementsPageEntry> entries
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
