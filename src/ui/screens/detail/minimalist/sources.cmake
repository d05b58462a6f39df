# The minimalist detail layout: its page model, the episode rail's model
# and the rail card's number badge.
set(TARVO_MINIMALIST_SOURCES
  ui/screens/detail/minimalist/minimalist_detail_page.h ui/screens/detail/minimalist/minimalist_detail_page.cpp
  ui/screens/detail/minimalist/minimalist_episode_rail.h ui/screens/detail/minimalist/minimalist_episode_rail.cpp
  ui/screens/detail/minimalist/minimalist_number_badge.h ui/screens/detail/minimalist/minimalist_number_badge.cpp
)
set_source_files_properties(${TARVO_MINIMALIST_SOURCES} PROPERTIES UNITY_GROUP ui_detail_minimalist)
list(APPEND TARVO_APP_SOURCES ${TARVO_MINIMALIST_SOURCES})
list(APPEND TARVO_APP_QML
  ui/screens/detail/minimalist/MinimalistDetailContent.qml
  ui/screens/detail/minimalist/MinimalistEpisodesSection.qml
  ui/screens/detail/minimalist/MinimalistEpisodeCard.qml
)
