import QtQml

// One line of the achievements pages' table: the key a page is opened by and
// its file in this folder.
QtObject {
    property string key
    property string page
}
