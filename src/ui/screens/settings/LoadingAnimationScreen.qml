import QtQuick
import TarvoTV
import TarvoTV.Design
import TarvoTV.L10n

// "Loading Animation": the mark the video player shows while a stream
// starts, with a framed preview of the choice. Without an image only the
// image row shows; every choice rebuilds the preview at once.
SettingsCategoryPage {
    id: screen
    objectName: "loadingAnimationScreen"
    heading: L10n.tr.loadingAnimation

    PreferenceBinding { id: imageBinding; key: "loading_animation_image" }
    PreferenceBinding { id: sizeBinding; key: "loading_animation_size" }
    PreferenceBinding { id: positionBinding; key: "loading_animation_position" }
    PreferenceBinding { id: speedBinding; key: "loading_animation_speed" }
    PreferenceBinding { id: textBinding; key: "show_loading_animation_text" }
    readonly property bool animated: String(imageBinding.value) !== "none"
    // The preview's sizes of the mark, in logical pixels.
    readonly property var previewSizes: ({ thumbnail: 24, small: 44, medium: 72, large: 104 })

    SettingsSectionHeader { title: L10n.tr.loadingAnimationConfiguration }
    EnumPreferenceTile {
        objectName: "loadingAnimationImageTile"
        key: "loading_animation_image"
        title: L10n.tr.loadingAnimationImage
        icon: "motion_photos_on"
        labelFor: v => ({ none: L10n.tr.none, velkoraLogo: L10n.tr.loadingAnimationImageVelkoraLogo,
                          spinner: L10n.tr.loadingAnimationImageSpinner, runner: L10n.tr.loadingAnimationImageRunner,
                          moonPhases: L10n.tr.loadingAnimationImageMoonPhases,
                          velkoraPhases: L10n.tr.loadingAnimationImageVelkoraPhases,
                          neonkoraPhases: L10n.tr.loadingAnimationImageNeonkoraPhases })[v] || v
    }

    // The preview window: a dark frame imitating the player's overlay.
    Item {
        objectName: "loadingAnimationPreview"
        visible: screen.animated
        width: parent ? parent.width : 0
        height: visible ? 220 + 24 : 0
        Rectangle {
            id: frame
            x: 16
            y: 12
            width: parent.width - 32
            height: 220
            radius: 16
            color: "#0E0E12"
            border.color: Theme.withOpacity(FocusTheme.onSurface, 0.18)
            clip: true
            Row {
                x: 12
                y: 10
                spacing: 6
                Rectangle { width: 6; height: 6; radius: 3; color: FocusTheme.primary; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    textFormat: Text.PlainText
                    text: L10n.tr.loadingAnimationPreview.toUpperCase()
                    font.pixelSize: 10
                    font.letterSpacing: L10n.letterSpacingFor(text, 1.2)
                    color: Qt.rgba(1, 1, 1, 0.6)
                }
            }
            PlacedLoadingOverlay {
                objectName: "loadingAnimationPreviewOverlay"
                anchors.fill: parent
                anchors.margins: 16
                message: "Loading Stream..."
                position: String(positionBinding.value)
                speed: String(speedBinding.value)
                showText: !!textBinding.value
                markScale: (screen.previewSizes[String(sizeBinding.value)] || 72) / 72
            }
        }
    }

    EnumPreferenceTile {
        visible: screen.animated
        key: "loading_animation_size"
        title: L10n.tr.loadingAnimationSize
        icon: "photo_size_select_large"
        labelFor: v => ({ thumbnail: L10n.tr.loadingAnimationSizeThumbnail, small: L10n.tr.loadingAnimationSizeSmall,
                          medium: L10n.tr.loadingAnimationSizeMedium, large: L10n.tr.loadingAnimationSizeLarge })[v] || v
    }
    EnumPreferenceTile {
        objectName: "loadingAnimationPositionTile"
        visible: screen.animated
        key: "loading_animation_position"
        title: L10n.tr.loadingAnimationPosition
        icon: "open_with"
        labelFor: v => ({ topLeft: L10n.tr.loadingAnimationPositionTopLeft, topCenter: L10n.tr.loadingAnimationPositionTopCenter,
                          topRight: L10n.tr.loadingAnimationPositionTopRight, middleLeft: L10n.tr.loadingAnimationPositionMiddleLeft,
                          middle: L10n.tr.loadingAnimationPositionMiddle, middleRight: L10n.tr.loadingAnimationPositionMiddleRight,
                          bottomLeft: L10n.tr.loadingAnimationPositionBottomLeft, bottomCenter: L10n.tr.loadingAnimationPositionBottomCenter,
                          bottomRight: L10n.tr.loadingAnimationPositionBottomRight, bouncing: L10n.tr.loadingAnimationPositionBouncing })[v] || v
    }
    EnumPreferenceTile {
        visible: screen.animated
        key: "loading_animation_speed"
        title: L10n.tr.loadingAnimationSpeed
        icon: "speed"
        labelFor: v => ({ slow: L10n.tr.loadingAnimationSpeedSlow, moderate: L10n.tr.loadingAnimationSpeedModerate,
                          fast: L10n.tr.loadingAnimationSpeedFast, ultra: L10n.tr.loadingAnimationSpeedUltra })[v] || v
    }
    SwitchPreferenceTile {
        objectName: "showLoadingAnimationTextTile"
        visible: screen.animated
        key: "show_loading_animation_text"
        title: L10n.tr.showLoadingAnimationText
        icon: "text_fields"
    }
}
