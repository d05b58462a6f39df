import QtQuick
import QtTest
import TarvoTV

// The subtitle preview at the smallest, a middle and the largest size: the
// sample sentence at 1.3 times the size, bold from weight 700, line height
// 1.4, its drawn lines and their background inside the 140-pixel box. The
// smallest size shows it whole; the larger ones wrap and end what the box
// cannot hold with an ellipsis, cutting nothing at the edges.
Item {
    id: root
    width: 700
    height: 300

    SubtitlePreview {
        id: preview
        x: 20
        width: 600
    }

    TestCase {
        name: "SubtitlePreview"
        when: windowShown

        function test_sentenceInsideTheBox_data() {
            return [
                { tag: "12 px", size: 12, weight: 400, whole: true },
                { tag: "32 px bold", size: 32, weight: 700, whole: false },
                { tag: "48 px", size: 48, weight: 400, whole: false },
            ]
        }
        function test_sentenceInsideTheBox(data) {
            preview.look = { size: data.size, weight: data.weight, textColor: "#ffffff",
                             outlineColor: "#000000", backgroundColor: "#80000000" }
            const line = findChild(preview, "subtitlePreviewLine")
            verify(line)
            compare(preview.height, 140)
            compare(line.text, "The quick brown fox jumps over the lazy dog")
            fuzzyCompare(line.font.pixelSize, data.size * 1.3, 1)
            compare(line.font.bold, data.weight >= 700)
            compare(line.lineHeight, 1.4)
            tryVerify(() => line.contentWidth > 0)
            // The drawn lines, inside the box.
            const left = line.mapToItem(preview, (line.width - line.contentWidth) / 2, 0).x
            const top = line.mapToItem(preview, 0, (line.height - line.contentHeight) / 2).y
            verify(left >= 0, "left " + left)
            verify(top >= 0, "top " + top)
            verify(left + line.contentWidth <= preview.width, "right " + (left + line.contentWidth))
            verify(top + line.contentHeight <= preview.height, "bottom " + (top + line.contentHeight))
            compare(line.truncated, !data.whole)
            // The background stands behind the lines and inside the box too.
            const back = findChild(preview, "subtitlePreviewBackground")
            verify(back.x >= 0 && back.y >= 0)
            verify(back.x + back.width <= preview.width && back.y + back.height <= preview.height)
        }
    }
}
