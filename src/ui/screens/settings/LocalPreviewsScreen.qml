import QtQuick
import TarvoTV
import TarvoTV.L10n

// "Local Previews": the media bar's trailer (with sound, with captions) and
// the cards' inline previews (with sound). Each change is pushed to the
// companion plugin.
SettingsCategoryPage {
    id: screen
    objectName: "localPreviewsScreen"
    heading: L10n.tr.localPreviews
    initialItem: trailerTile

    SettingsSectionHeader { title: L10n.tr.localPreviews }
    SwitchPreferenceTile {
        id: trailerTile
        objectName: "trailerPreviewTile"
        key: "mediaBarTrailerPreview"
        title: L10n.tr.trailerPreview
        subtitle: (screen.category.revision, screen.category.trailerPreviewSubtitle())
        icon: "movie"
        onChange: () => screen.category.pushPersonalizationSync()
    }
    SwitchPreferenceTile {
        objectName: "trailerAudioTile"
        key: "mediaBarTrailerAudio"
        title: L10n.tr.trailerAudio
        subtitle: L10n.tr.enableTrailerAudio
        icon: "volume_up"
        onChange: () => screen.category.pushPersonalizationSync()
    }
    SwitchPreferenceTile {
        objectName: "trailerCaptionsTile"
        key: "mediaBarTrailerCaptions"
        title: L10n.tr.trailerCaptions
        subtitle: L10n.tr.trailerCaptionsDescription
        icon: "closed_caption"
        onChange: () => screen.category.pushPersonalizationSync()
    }
    SwitchPreferenceTile {
        objectName: "mediaPreviewTile"
        key: "episodePreviewEnabled"
        title: L10n.tr.mediaPreview
        subtitle: L10n.tr.mediaPreviewDescription
        icon: "smart_display"
        onChange: () => screen.category.pushPersonalizationSync()
    }
    SwitchPreferenceTile {
        objectName: "previewAudioTile"
        key: "previewAudioEnabled"
        title: L10n.tr.previewAudio
        subtitle: L10n.tr.enablePreviewAudio
        icon: "volume_up"
        onChange: () => screen.category.pushPersonalizationSync()
    }
}
