import QtQuick

// A section label followed by a glass group of its children.
Column {
    id: section

    property string title
    property string icon: ""
    default property alias content: group.content

    AdminSectionLabel { title: section.title; icon: section.icon }
    AdminGlassGroup { id: group; width: section.width }
}
