# Shared media widgets: the card, information area, ratings, facts line,
# badges, marquee text, grid cards, rows and the small controls; the
# expandable biography, the lyrics panel, the track row and the track sheet
# of the item page and the library's song list, the request service's person
# page and the music player.
set(TARVO_MEDIA_WIDGET_SOURCES
  ui/components/media/card_rules.h ui/components/media/card_rules.cpp
  ui/components/media/seerr_media_status.h
  ui/components/media/atlas_image.h
  ui/components/media/recent_images.h
  ui/components/media/part_components.h ui/components/media/part_components.cpp
  ui/components/media/card_label_line.h ui/components/media/card_label_line.cpp
  ui/components/media/word_bound_lines.h ui/components/media/word_bound_lines.cpp
  ui/components/media/card_placeholder.h ui/components/media/card_placeholder.cpp
  ui/components/media/card_badge_label.h ui/components/media/card_badge_label.cpp
  ui/components/media/card_mark.h ui/components/media/card_mark.cpp
  ui/components/media/media_card_marks.h ui/components/media/media_card_marks.cpp
  ui/components/media/media_card_item.h ui/components/media/media_card_item.cpp
  ui/components/media/rating_marks.h ui/components/media/rating_marks.cpp
  ui/components/media/facts_line.h ui/components/media/facts_line.cpp
  ui/components/media/sort_labels.h ui/components/media/sort_labels.cpp
  ui/components/media/path_text.h ui/components/media/path_text.cpp
  ui/components/media/marquee.h ui/components/media/marquee.cpp
  ui/components/media/episode_controls.h ui/components/media/episode_controls.cpp
  ui/components/media/media_qml.h ui/components/media/media_qml.cpp
  ui/components/media/media_services.h ui/components/media/media_services.cpp
  ui/components/media/info_area_state.h ui/components/media/info_area_state.cpp
  ui/components/media/anime_badges.h ui/components/media/anime_badges.cpp
  ui/components/media/pull_refresh.h ui/components/media/pull_refresh.cpp
  ui/components/media/expandable_text.h ui/components/media/expandable_text.cpp
  ui/components/media/track_tile.h ui/components/media/track_tile.cpp
  ui/components/media/track_sheet_host.h
  ui/components/media/track_action_sheet.h ui/components/media/track_action_sheet.cpp
  ui/components/media/track_row_item.h ui/components/media/track_row_item.cpp
)
# A unity batch of their own, so that files added here do not regroup (and
# recompile) the rest of the layer.
set_source_files_properties(${TARVO_MEDIA_WIDGET_SOURCES} PROPERTIES UNITY_GROUP ui_media_widgets)
list(APPEND TARVO_APP_SOURCES ${TARVO_MEDIA_WIDGET_SOURCES})
# The library grid's layout arithmetic (the library pages, a game system's
# grid) and the media bar's pure rules (home, the set-up previews).
list(APPEND TARVO_APP_SOURCES
  ui/components/media/library_grid_layout.h ui/components/media/library_grid_layout.cpp
  ui/components/media/media_bar_rules.h ui/components/media/media_bar_rules.cpp
)
set_source_files_properties(ui/components/media/CardStyle.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
list(APPEND TARVO_APP_QML
  ui/components/media/MarqueeText.qml
  ui/components/media/MediaWatchedBadge.qml
  ui/components/media/MediaUnplayedBadge.qml
  ui/components/media/MediaFavoriteBadge.qml
  ui/components/media/MarkerPill.qml
  ui/components/media/AnimeMarkerPill.qml
  ui/components/media/AnimeMarkerBadge.qml
  ui/components/media/AnimeSeasonAudioBadge.qml
  ui/components/media/AnimeItemAudioBadge.qml
  ui/components/media/SeerrStatusDot.qml
  ui/components/media/SeerrStatusPill.qml
  ui/components/media/MediaTypeBadge.qml
  ui/components/media/FocusGlowFrame.qml
  ui/components/media/SoftShadowText.qml
  ui/components/media/CardStyle.qml
  ui/components/media/MediaCard.qml
  ui/components/media/MediaCardFocus.qml
  ui/components/media/MediaCardImage.qml
  ui/components/media/MediaCardGenreVeil.qml
  ui/components/media/MediaCardBadges.qml
  ui/components/media/MediaCardTypeBadge.qml
  ui/components/media/MediaCardStatusDot.qml
  ui/components/media/MediaCardWatchedMark.qml
  ui/components/media/MediaCardUnplayedMark.qml
  ui/components/media/MediaCardProgress.qml
  ui/components/media/MediaCardMarquee.qml
  ui/components/media/MediaCardPersonIcon.qml
  ui/components/media/RatingMarks.qml
  ui/components/media/RatingsRow.qml
  ui/components/media/SimpleInfoRow.qml
  ui/components/media/InfoArea.qml
  ui/components/media/ServerTypeIcon.qml
  ui/components/media/SeerrIcon.qml
  ui/components/media/GridButtonCard.qml
  ui/components/media/GenreGridCard.qml
  ui/components/media/BusyIndicatorRing.qml
  ui/components/media/PullToRefresh.qml
  ui/components/media/HorizontalScrollSection.qml
  ui/components/media/LibraryRow.qml
  ui/components/media/PosterOptionHeading.qml
  ui/components/media/PosterOptionRow.qml
  ui/components/media/PosterSizeSettingsDialog.qml
  ui/components/media/TarvoPickerNowNext.qml
  ui/components/media/TarvoPreviousChannelButton.qml
  ui/components/media/TarvoEpisodeFilters.qml
  ui/components/media/TarvoSeasonSelector.qml
  ui/components/media/ExpandableBiography.qml
  ui/components/media/LyricsPanel.qml
  ui/components/media/TrackTile.qml
  ui/components/media/TrackActionSheet.qml
)
