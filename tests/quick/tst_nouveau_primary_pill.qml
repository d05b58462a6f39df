import QtQuick
import QtTest
import TarvoTV

// The nouveau primary pill of a started item: its label keeps its whole
// width, and the time left after it stands beside it inside the pill,
// cut short where the pill is too narrow for both, never laid over the label.
Item {
    id: root
    width: 600
    height: 120

    focus: true

    NouveauActionButton {
        id: pill
        pill: true
        icon: "play_arrow"
        progress: 0.4
    }

    TestCase {
        name: "NouveauPrimaryPill"
        when: windowShown

        // Idle and lit (focused: its label may scroll then).
        function test_label_whole_beside_the_time_left_data() {
            const rows = []
            for (const lit of [false, true]) {
                const state = lit ? ", lit" : ""
                rows.push({ tag: "English" + state, lit: lit, label: "Resume", trailing: "23m remaining", cut: false },
                          { tag: "Russian" + state, lit: lit, label: "Продолжить", trailing: "Осталось 1 ч 23 мин", cut: true },
                          { tag: "German" + state, lit: lit, label: "Fortsetzen", trailing: "Noch 1 Std. 23 Min.", cut: true },
                          { tag: "no time left" + state, lit: lit, label: "Продолжить", trailing: "", cut: false })
            }
            return rows
        }
        // What is out of place in the pill, once its row has laid it out;
        // empty when nothing. Measured on the pill's face, before the scale
        // a lit pill is drawn at.
        function misplaced(label, trailing) {
            const face = label.parent.parent
            const labelBox = label.mapToItem(face, 0, 0, label.width, label.height)
            const inside = pill.width - pill.pillPadding + 0.5
            if (pill.width > 270 * pill.buttonScale + 0.5)
                return "pill " + pill.width
            if (label.width < label.implicitLabelWidth - 0.5)
                return "label cut to " + label.width + " of " + label.implicitLabelWidth
            if (labelBox.x + labelBox.width > inside)
                return "label ends at " + (labelBox.x + labelBox.width)
            if (!trailing.visible)
                return ""
            const trailingBox = trailing.mapToItem(face, 0, 0, trailing.width, trailing.height)
            if (trailingBox.x < labelBox.x + labelBox.width)
                return "the time left from " + trailingBox.x + " over the label to " + (labelBox.x + labelBox.width)
            if (trailingBox.x + trailingBox.width > inside)
                return "the time left ends at " + (trailingBox.x + trailingBox.width) + ", past " + inside
            return ""
        }
        function test_label_whole_beside_the_time_left(data) {
            if (data.lit)
                pill.forceActiveFocus()
            else
                root.forceActiveFocus()
            tryVerify(() => pill.lit === data.lit, 2000)
            pill.label = data.label
            pill.trailingLabel = data.trailing
            const label = findChild(pill, "nouveauPrimaryLabel")
            const trailing = findChild(pill, "nouveauPrimaryTrailing")
            verify(label && trailing)
            tryVerify(() => label.implicitLabelWidth > 0 && misplaced(label, trailing) === "", 2000, misplaced(label, trailing))
            compare(trailing.visible, data.trailing.length > 0)
            if (trailing.visible)
                compare(trailing.truncated, data.cut)
        }
    }
}
