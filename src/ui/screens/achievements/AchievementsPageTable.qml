import QtQml

// What the pages' table (AchievementsPages) is made of: its lines. A default
// property takes the lines of the documents that use this type, not those
// of the document declaring it, so it lives here.
QtObject {
    default property list<AchievementsPageEntry> entries
}
