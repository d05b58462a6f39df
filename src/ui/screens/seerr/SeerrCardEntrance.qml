import QtQuick

// A hub card's entrance, used as the card's transform: play(position) hides
// the card, and after position × 30 ms fades it in over 200 ms while it
// rises 12 px into its place (ease-out). A card gone meanwhile takes its
// animation with it.
Translate {
    id: root
    property Item card
    function play(position) {
        if (!card)
            return
        card.opacity = 0
        y = 12
        wait.duration = Math.max(0, Math.min(position, 8)) * 30
        run.restart()
    }
    readonly property bool running: run.running
    property SequentialAnimation run: SequentialAnimation {
        PauseAnimation { id: wait }
        ParallelAnimation {
            NumberAnimation { target: root.card; property: "opacity"; from: 0; to: 1; duration: 200; easing.type: Easing.OutCubic }
            NumberAnimation { target: root; property: "y"; from: 12; to: 0; duration: 200; easing.type: Easing.OutCubic }
        }
    }
}
