set(TARVO_ARTWORK_UI_SOURCES
  ui/components/images/artwork_image_provider.h ui/components/images/artwork_image_provider.cpp
  ui/components/images/artwork_service.h ui/components/images/artwork_service.cpp
  ui/components/images/artwork_source.h ui/components/images/artwork_source.cpp
  ui/components/images/backdrop_switcher.h ui/components/images/backdrop_switcher.cpp
  ui/components/images/rounded_artwork.h ui/components/images/rounded_artwork.cpp
)
# A unity batch of their own, so that files added here do not regroup (and
# recompile) the rest of the layer.
set_source_files_properties(${TARVO_ARTWORK_UI_SOURCES} PROPERTIES UNITY_GROUP ui_images)
# The picture behind a browsing page (search, favourites, folders, genres).
list(APPEND TARVO_APP_SOURCES
  ui/components/images/circular_image.h ui/components/images/circular_image.cpp
  ui/components/images/browsing_backdrop.h ui/components/images/browsing_backdrop.cpp
  ${TARVO_ARTWORK_UI_SOURCES}
)
list(APPEND TARVO_APP_QML
  ui/components/images/ArtworkImage.qml
  ui/components/images/BoundedArtworkImage.qml
  ui/components/images/FullscreenBackdrop.qml
)
