import QtQuick
import QtTest
import TarvoTV

// The offline banner's countdown holds still while hidden, runs from full to
// nothing once shown, stops again when hidden, and counts from full again on
// restart().
Item {
    id: root
    width: 200
    height: 50
    property real reference: 0

    BannerCountdownBar { id: bar; visible: false; duration: 200 }
    // As long as the bar's countdown: once it ends, a countdown that ran
    // while hidden would be spent.
    NumberAnimation { id: clock; target: root; property: "reference"; from: 0; to: 1; duration: 200 }

    TestCase {
        name: "BannerCountdownBar"
        when: windowShown

        function waitOneCountdown() {
            clock.restart()
            tryVerify(() => !clock.running, 5000)
        }

        function test_counts_only_while_shown() {
            const fill = findChild(bar, "bannerCountdownFill")
            verify(fill)
            waitOneCountdown()
            compare(fill.width, 56, "the countdown ran while hidden")
            bar.visible = true
            tryVerify(() => fill.width < 56, 5000)
            tryCompare(fill, "width", 0, 5000)

            bar.duration = 100000
            bar.restart()
            tryVerify(() => fill.width > 50, 5000)
            bar.visible = false
            const held = fill.width
            waitOneCountdown()
            compare(fill.width, held, "the countdown ran while hidden")
            bar.visible = true
            tryVerify(() => fill.width > 50, 5000)
        }
    }
}
