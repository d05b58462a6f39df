# The home media bar: its controller (rotation, keys, opening, prefetch), its
# trailer preview and the preview's player, its pure rules, and the layouts
# of its styles.
set(TARVO_MEDIA_BAR_SOURCES
  ui/components/mediabar/media_bar_rules.h ui/components/mediabar/media_bar_rules.cpp
  ui/components/mediabar/banner_rotation.h ui/components/mediabar/banner_rotation.cpp
  ui/components/mediabar/media_bar_controller.h ui/components/mediabar/media_bar_controller.cpp
  ui/components/mediabar/trailer_preview_player.h ui/components/mediabar/trailer_preview_player.cpp
  ui/components/mediabar/media_bar_trailer.h ui/components/mediabar/media_bar_trailer.cpp
)
# A unity batch of their own, so that files added here do not regroup (and
# recompile) the rest of the layer.
set_source_files_properties(${TARVO_MEDIA_BAR_SOURCES} PROPERTIES UNITY_GROUP ui_media_bar)
list(APPEND TARVO_APP_SOURCES ${TARVO_MEDIA_BAR_SOURCES})
list(APPEND TARVO_APP_QML
  ui/components/mediabar/MediaBar.qml
  ui/components/mediabar/MediaBarStatus.qml
  ui/components/mediabar/SlideCrossFade.qml
  ui/components/mediabar/SlideLogo.qml
  ui/components/mediabar/SlideText.qml
  ui/components/mediabar/SlideInfo.qml
  ui/components/mediabar/MetadataRow.qml
  ui/components/mediabar/NavArrow.qml
  ui/components/mediabar/ClassicSlideshow.qml
  ui/components/mediabar/GallerySlideshow.qml
  ui/components/mediabar/GalleryPanel.qml
  ui/components/mediabar/GalleryDots.qml
  ui/components/mediabar/TovrinSlideshow.qml
  ui/components/mediabar/QuastelSlideshow.qml
  ui/components/mediabar/BannerSlideshow.qml
  ui/components/mediabar/BookshelfSlideshow.qml
  ui/components/mediabar/Spine.qml
  ui/components/mediabar/TrailerLayer.qml
)
