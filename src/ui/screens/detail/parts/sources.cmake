# The rows, cards and texts of the item page's layouts: cast, chapter and
# episode cards, the card row, the metadata section, the section header, the
# hover marquee of card titles, and the request service's tags chip, facts
# card, collection banner and download bars.
# The metadata section's groups and chips, drawn and keyed by items of
# their own, and the episode card's input and occasional parts.
set(TARVO_DETAIL_COMPONENT_SOURCES
  ui/screens/detail/parts/detail_themed_item.h
  ui/screens/detail/parts/detail_metadata_section.h ui/screens/detail/parts/detail_metadata_section.cpp
  ui/screens/detail/parts/detail_episode_card.h ui/screens/detail/parts/detail_episode_card.cpp
)
set_source_files_properties(${TARVO_DETAIL_COMPONENT_SOURCES} PROPERTIES UNITY_GROUP ui_detail_components)
list(APPEND TARVO_APP_SOURCES ${TARVO_DETAIL_COMPONENT_SOURCES})
list(APPEND TARVO_APP_QML
  ui/screens/detail/parts/DetailSectionHeader.qml
  ui/screens/detail/parts/DetailCastCard.qml
  ui/screens/detail/parts/DetailChapterCard.qml
  ui/screens/detail/parts/DetailEpisodeCard.qml
  ui/screens/detail/parts/DetailEpisodePlayMark.qml
  ui/screens/detail/parts/DetailEpisodePlayedMark.qml
  ui/screens/detail/parts/DetailEpisodeListCard.qml
  ui/screens/detail/parts/DetailCardRow.qml
  ui/screens/detail/parts/DetailMetadataSection.qml
  ui/screens/detail/parts/CardMarqueeText.qml
  ui/screens/detail/parts/SeerrItemChips.qml
  ui/screens/detail/parts/SeerrStatsCard.qml
  ui/screens/detail/parts/SeerrItemDownloadBars.qml
  ui/screens/detail/parts/SeerrBrowseChip.qml
  ui/screens/detail/parts/SeerrCollectionBanner.qml
)
