import QtQuick

// A column whose children stand at its start edge: the left one, or the
// right one in a right-to-left layout (a Column keeps them at the left).
// Its children take no anchors.
Flow {
    flow: Flow.TopToBottom
}
