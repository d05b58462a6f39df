import QtQuick
import QtQuick.Controls
import QtQuick.Window
import TarvoTV
import TarvoTV.Design

// The reading settings: page theme, font size and family, line spacing,
// margins, justification, bold, brightness and warmth. Shown as an overlay
// sheet rising from the bottom over the page (OverlaySheetController, edge
// "bottom"); every touch hands a new value to the reader at once and the page
// changes behind it. Its own colours stay those of the page it opened over
// (given when it opens). Back, a tap outside or a drag down closes it.
FocusScope {
    id: sheet
    objectName: "readerSettingsSheet"
    property BookReaderScreenModel reader
    property color textColor: "black"
    property color pageBackground: "white"
    property bool dark: false
    readonly property color muted: Qt.rgba(textColor.r, textColor.g, textColor.b, 0.6)
    readonly property color fill: Qt.rgba(textColor.r, textColor.g, textColor.b, 0.07)
    readonly property var themeSwatches: [
        { label: "Original", bg: sheet.osDark ? "#121212" : "#FAFAFA", fg: sheet.osDark ? "#E7E7E7" : "#222222" },
        { label: "Paper", bg: "#F4ECD8", fg: "#3E3023" },
        { label: "Quiet", bg: "#E8E4DA", fg: "#413E37" },
        { label: "Calm", bg: "#2A2C2E", fg: "#CBCED1" },
        { label: "Night", bg: "#000000", fg: "#B8B8B8" }
    ]
    // Qt 6.4 tells nothing of the system's own light or dark setting: the
    // application's colours stand for it.
    readonly property bool osDark: reader ? reader.look.appDark : false
    // The reader's choices as the sheet shows them. There is no reader yet
    // while the sheet is being made (it is handed over once the sheet
    // exists), and none once the reader has closed under a closing sheet.
    readonly property int pageTheme: reader ? reader.look.pageTheme : -1
    readonly property real fontScale: reader ? reader.look.fontScale : 1
    readonly property int fontFamily: reader ? reader.look.fontFamily : -1
    readonly property int lineSpacing: reader ? reader.look.lineSpacing : -1
    readonly property int margin: reader ? reader.look.margin : -1
    readonly property bool justify: reader ? reader.look.justify : false
    readonly property bool bold: reader ? reader.look.bold : false
    readonly property real brightness: reader ? reader.look.brightness : 1
    readonly property real warmth: reader ? reader.look.warmth : 0

    // Sized by the overlay it is shown in (its loader takes its size from
    // this item).
    readonly property real windowWidth: parent && parent.overlayWidth > 0 ? parent.overlayWidth : Window.width
    readonly property real windowHeight: parent && parent.overlayHeight > 0 ? parent.overlayHeight : Window.height
    width: Math.min(640, windowWidth)
    height: Math.min(windowHeight * 0.9, content.implicitHeight + 48)
    focus: true
    Accessible.role: Accessible.Dialog
    Accessible.name: "Reading settings"
    Rectangle {
        anchors.fill: parent
        radius: 28
        color: Qt.tint(sheet.pageBackground, sheet.dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(1, 1, 1, 0.6))
    }

    MouseArea { anchors.fill: parent } // taps inside keep it open
    DragHandler {
        target: null
        yAxis.enabled: true
        xAxis.enabled: false
        onActiveChanged: if (!active && translation.y > 80) OverlaySheetController.closeAdaptive(sheet)
    }
    Rectangle {
        anchors { top: parent.top; topMargin: 10; horizontalCenter: parent.horizontalCenter }
        width: 36; height: 4; radius: 2
        color: sheet.muted
    }
    Flickable {
        anchors { fill: parent; topMargin: 24; leftMargin: 20; rightMargin: 20; bottomMargin: 12 }
        contentHeight: content.implicitHeight
        clip: true
        Column {
            id: content
            width: parent.width
            spacing: 16

            Row {
                id: swatches
                width: parent.width
                spacing: 8
                Repeater {
                    model: sheet.themeSwatches
                    delegate: Column {
                        required property var modelData
                        required property int index
                        width: (swatches.width - 32) / 5
                        spacing: 4
                        Rectangle {
                            objectName: "readerThemeSwatch" + index
                            width: parent.width
                            height: 44
                            radius: 12
                            color: modelData.bg
                            border.width: sheet.pageTheme === index ? 2.5 : (activeFocus ? 2 : 0.5)
                            border.color: sheet.pageTheme === index || activeFocus ? Theme.colors.accent
                                                                                          : Qt.rgba(sheet.textColor.r, sheet.textColor.g, sheet.textColor.b, 0.25)
                            activeFocusOnTab: true
                            Accessible.role: Accessible.RadioButton
                            Accessible.name: modelData.label
                            Accessible.checked: sheet.pageTheme === index
                            Keys.onReturnPressed: sheet.reader.look.setPageTheme(index)
                            Keys.onEnterPressed: sheet.reader.look.setPageTheme(index)
                            Text {
                                anchors.centerIn: parent
                                text: "Aa"
                                textFormat: Text.PlainText
                                color: modelData.fg
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                            }
                            MouseArea { anchors.fill: parent; onClicked: sheet.reader.look.setPageTheme(index) }
                        }
                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: modelData.label
                            textFormat: Text.PlainText
                            font.pixelSize: 10
                            color: sheet.pageTheme === index ? Theme.colors.accent : sheet.muted
                        }
                    }
                }
            }

            Rectangle {
                width: parent.width
                height: 48
                radius: 14
                color: sheet.fill
                Row {
                    anchors { fill: parent; leftMargin: 14; rightMargin: 14 }
                    spacing: 10
                    Text { anchors.verticalCenter: parent.verticalCenter; text: "A"; textFormat: Text.PlainText; font.pixelSize: 14; color: sheet.textColor }
                    Slider {
                        id: fontSlider
                        objectName: "readerFontSizeSlider"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 70
                        from: 0.8; to: 1.8; stepSize: 0.1; snapMode: Slider.SnapAlways
                        value: sheet.fontScale
                        Accessible.name: "Font size"
                        onMoved: sheet.reader.look.setFontScale(value)
                    }
                    Text { anchors.verticalCenter: parent.verticalCenter; text: "A"; textFormat: Text.PlainText; font.pixelSize: 24; color: sheet.textColor }
                }
            }

            Row {
                id: families
                width: parent.width
                spacing: 8
                Repeater {
                    model: ["System", "Serif", "Sans", "Mono"]
                    delegate: ReaderPill {
                        required property string modelData
                        required property int index
                        width: (families.width - 24) / 4
                        text: modelData
                        textColor: sheet.textColor
                        selected: sheet.fontFamily === index
                        onActivated: sheet.reader.look.setFontFamily(index)
                    }
                }
            }

            Row {
                spacing: 8
                Repeater {
                    model: [{ icon: "format_line_spacing", name: "Tight spacing" }, { icon: "format_align_left", name: "Normal spacing" },
                            { icon: "format_line_spacing", name: "Relaxed spacing" }]
                    delegate: ReaderPill {
                        required property var modelData
                        required property int index
                        icon: modelData.icon
                        textColor: sheet.textColor
                        selected: sheet.lineSpacing === index
                        Accessible.name: modelData.name
                        onActivated: sheet.reader.look.setLineSpacing(index)
                    }
                }
                Item { width: 16; height: 1 }
                Repeater {
                    model: [{ icon: "format_indent_decrease", name: "Narrow margins" }, { icon: "crop_portrait", name: "Normal margins" },
                            { icon: "format_indent_increase", name: "Wide margins" }]
                    delegate: ReaderPill {
                        required property var modelData
                        required property int index
                        icon: modelData.icon
                        textColor: sheet.textColor
                        selected: sheet.margin === index
                        Accessible.name: modelData.name
                        onActivated: sheet.reader.look.setMargin(index)
                    }
                }
            }

            Row {
                id: toggles
                width: parent.width
                spacing: 8
                ReaderPill {
                    width: (toggles.width - 8) / 2
                    text: "Justify"
                    icon: "format_align_justify"
                    textColor: sheet.textColor
                    selected: sheet.justify
                    onActivated: sheet.reader.look.setJustify(!sheet.justify)
                }
                ReaderPill {
                    width: (toggles.width - 8) / 2
                    text: "Bold"
                    icon: "format_bold"
                    textColor: sheet.textColor
                    selected: sheet.bold
                    onActivated: sheet.reader.look.setBold(!sheet.bold)
                }
            }

            Row {
                width: parent.width
                spacing: 10
                SfSymbol { anchors.verticalCenter: parent.verticalCenter; icon: "brightness_low"; size: 20; color: sheet.muted }
                Slider {
                    objectName: "readerBrightnessSlider"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 80
                    from: 0.3; to: 1.0
                    value: sheet.brightness
                    Accessible.name: "Brightness"
                    onMoved: sheet.reader.look.setBrightness(value)
                }
                SfSymbol { anchors.verticalCenter: parent.verticalCenter; icon: "brightness_high"; size: 20; color: sheet.muted }
            }
            Row {
                width: parent.width
                spacing: 10
                SfSymbol { anchors.verticalCenter: parent.verticalCenter; icon: "nights_stay"; size: 20; color: sheet.muted }
                Slider {
                    objectName: "readerWarmthSlider"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 80
                    from: 0.0; to: 1.0
                    value: sheet.warmth
                    Accessible.name: "Warmth"
                    onMoved: sheet.reader.look.setWarmth(value)
                }
                SfSymbol { anchors.verticalCenter: parent.verticalCenter; icon: "wb_sunny"; size: 20; color: sheet.muted }
            }
        }
    }
}
