import QtQuick
import QtTest
import TarvoTV

// An action button is drawn lit as the focus is: while the keys move the
// focus only the focused one, a pointer resting over another lighting none;
// while the pointer is used, the hovered one.
Item {
    id: root
    width: 300
    height: 120

    DetailActionButtonLook { id: look; keyboardMode: true }
    Row {
        DetailActionButtonItem { id: play; objectName: "play"; width: 100; height: 100; label: "Play"; look: look; focus: true }
        DetailActionButtonItem { id: rate; objectName: "rate"; width: 100; height: 100; label: "Rate"; look: look }
    }

    TestCase {
        name: "DetailActionButton"
        when: windowShown

        function test_only_the_focus_is_lit_while_the_keys_move_it() {
            play.forceActiveFocus()
            tryVerify(() => play.activeFocus, 5000)
            mouseMove(rate, 50, 50)
            tryVerify(() => rate.hovered, 5000)
            verify(play.highlighted)
            verify(!rate.highlighted, "the button under the resting pointer looks focused")
            look.keyboardMode = false
            verify(rate.highlighted)
            verify(!play.highlighted)
            look.keyboardMode = true
            verify(!rate.highlighted)
            mouseMove(root, 299, 119)
        }
    }
}
