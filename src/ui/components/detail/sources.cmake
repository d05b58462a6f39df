# The rows, cards and texts every detail layout shares: cast, chapter,
# episode and next-up cards, the card row, the metadata section, the
# expandable biography, the hover marquee of card titles, the track row,
# and the request service's tags chip, facts card, collection banner and
# download progress bar with its caption rule.
# The metadata section's groups and chips, drawn and keyed by items of
# their own, and the episode card's input and occasional parts.
set(TARVO_DETAIL_COMPONENT_SOURCES
  ui/components/detail/detail_metadata_section.h ui/components/detail/detail_metadata_section.cpp
  ui/components/detail/detail_episode_card.h ui/components/detail/detail_episode_card.cpp
  ui/components/detail/seerr_download_caption.h ui/components/detail/seerr_download_caption.cpp
)
set_source_files_properties(${TARVO_DETAIL_COMPONENT_SOURCES} PROPERTIES UNITY_GROUP ui_detail_components)
list(APPEND TARVO_APP_SOURCES ${TARVO_DETAIL_COMPONENT_SOURCES})
list(APPEND TARVO_APP_QML
  ui/components/detail/DetailSectionHeader.qml
  ui/components/detail/DetailCastCard.qml
  ui/components/detail/DetailChapterCard.qml
  ui/components/detail/DetailEpisodeCard.qml
  ui/components/detail/DetailEpisodePlayMark.qml
  ui/components/detail/DetailEpisodePlayedMark.qml
  ui/components/detail/DetailEpisodeListCard.qml
  ui/components/detail/DetailCardRow.qml
  ui/components/detail/DetailMetadataSection.qml
  ui/components/detail/ExpandableBiography.qml
  ui/components/detail/CardMarqueeText.qml
  ui/components/detail/LyricsPanel.qml
  ui/components/detail/TrackTile.qml
  ui/components/detail/SeerrItemChips.qml
  ui/components/detail/SeerrStatsCard.qml
  ui/components/detail/SeerrItemDownloadBars.qml
  ui/components/detail/SeerrBrowseChip.qml
  ui/components/detail/SeerrCollectionBanner.qml
  ui/components/detail/SeerrDownloadProgressBar.qml
)
