import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "Subtitle Customization": the text, outline and background colours, the
// size and the distance from the bottom, with a live preview; with "Separate
// HDR Style" on, the same five values again for HDR video and its preview.
SettingsCategoryPage {
    id: screen
    objectName: "subtitleCustomizationScreen"
    heading: L10n.tr.subtitleCustomization

    SubtitleStyleScreenModel { id: style }

    Item { width: parent.width; height: 8 }
    SubtitlePreview {
        x: 16
        width: parent.width - 32
        look: style.look
    }
    Item { width: parent.width; height: 8 }
    SubtitleColorTile { key: "subtitles_text_color"; style: style; title: L10n.tr.textFillColor; icon: "format_color_text" }
    SubtitleColorTile { key: "subtitles_text_stroke_color"; style: style; title: L10n.tr.textStrokeColor; icon: "border_color" }
    SubtitleColorTile { key: "subtitles_background_color"; style: style; title: L10n.tr.backgroundColor; icon: "format_color_fill" }
    SubtitleSliderTile { key: "subtitles_text_size"; style: style; title: L10n.tr.subtitleSize; icon: "format_size" }
    SubtitleSliderTile { key: "subtitles_offset_position"; style: style; title: L10n.tr.verticalOffset; icon: "vertical_align_bottom" }
    SwitchPreferenceTile {
        objectName: "subtitleHdrSeparateTile"
        key: "subtitles_hdr_separate"
        title: L10n.tr.subtitleHdrSeparate
        subtitle: L10n.tr.subtitleHdrSeparateSubtitle
        icon: "hdr_on"
    }

    Item { visible: style.hdrSeparate; width: parent.width; height: 8 }
    SubtitlePreview {
        objectName: "subtitleHdrPreview"
        visible: style.hdrSeparate
        x: 16
        width: parent.width - 32
        look: style.hdrLook
        label: "HDR"
    }
    Item { visible: style.hdrSeparate; width: parent.width; height: 8 }
    SubtitleColorTile { visible: style.hdrSeparate; key: "subtitles_hdr_text_color"; style: style; title: L10n.tr.textFillColor; icon: "format_color_text" }
    SubtitleColorTile { visible: style.hdrSeparate; key: "subtitles_hdr_text_stroke_color"; style: style; title: L10n.tr.textStrokeColor; icon: "border_color" }
    SubtitleColorTile { visible: style.hdrSeparate; key: "subtitles_hdr_background_color"; style: style; title: L10n.tr.backgroundColor; icon: "format_color_fill" }
    SubtitleSliderTile { visible: style.hdrSeparate; key: "subtitles_hdr_text_size"; style: style; title: L10n.tr.subtitleSize; icon: "format_size" }
    SubtitleSliderTile { visible: style.hdrSeparate; key: "subtitles_hdr_offset_position"; style: style; title: L10n.tr.verticalOffset; icon: "vertical_align_bottom"; swallowDown: true }
}
