import QtQuick
import QtTest
import TarvoTV

// A picker's rows: a choice shows its mark and reads as a radio button; a
// row that is no choice (the dialog's Cancel) shows no mark, its label at
// the row's start, and reads as a button.
Item {
    id: root
    width: 400
    height: 200

    TrackRow { id: option; y: 0; label: "English"; selected: true }
    TrackRow { id: cancel; y: 80; label: "Cancel"; dimmed: true; choice: false }

    TestCase {
        name: "TrackRow"
        when: windowShown

        function test_rows_data() {
            return [
                { tag: "a choice", row: option, mark: true, role: Accessible.RadioButton },
                { tag: "cancel", row: cancel, mark: false, role: Accessible.Button }
            ]
        }
        function test_rows(data) {
            const mark = findChild(data.row, data.row.selected ? "trackRowMarkSelected" : "trackRowMark")
            verify(mark)
            compare(mark.visible, data.mark)
            compare(data.row.Accessible.role, data.role)
            compare(data.row.Accessible.name, data.row.label)
            const label = findChild(data.row, "trackRowLabel")
            verify(label)
            const start = label.mapToItem(data.row, 0, 0).x
            if (data.mark)
                verify(start > mark.x + mark.width, "label at " + start)
            else
                compare(start, 20)
        }
    }
}
