# The home media bar: its controller (opening, prefetch) and its parts (slides,
# look, text fitting, keys, rotation, backdrop), its
# trailer preview and the preview's player, and the layouts of its styles
# (its pure rules are shared: ui/components/media).
set(TARVO_MEDIA_BAR_SOURCES
  ui/screens/home/mediabar/banner_rotation.h ui/screens/home/mediabar/banner_rotation.cpp
  ui/screens/home/mediabar/media_bar_prefetch.h ui/screens/home/mediabar/media_bar_prefetch.cpp
  ui/screens/home/mediabar/media_bar_controller.h ui/screens/home/mediabar/media_bar_controller.cpp
  ui/screens/home/mediabar/media_bar_slides.h ui/screens/home/mediabar/media_bar_slides.cpp
  ui/screens/home/mediabar/media_bar_look.h ui/screens/home/mediabar/media_bar_look.cpp
  ui/screens/home/mediabar/media_bar_text_fit.h ui/screens/home/mediabar/media_bar_text_fit.cpp
  ui/screens/home/mediabar/media_bar_keys.h ui/screens/home/mediabar/media_bar_keys.cpp
  ui/screens/home/mediabar/media_bar_rotation.h ui/screens/home/mediabar/media_bar_rotation.cpp
  ui/screens/home/mediabar/media_bar_backdrop.h ui/screens/home/mediabar/media_bar_backdrop.cpp
  ui/screens/home/mediabar/trailer_preview_player.h ui/screens/home/mediabar/trailer_preview_player.cpp
  ui/screens/home/mediabar/media_bar_trailer.h ui/screens/home/mediabar/media_bar_trailer.cpp
)
# A unity batch of their own, so that files added here do not regroup (and
# recompile) the rest of the layer.
set_source_files_properties(${TARVO_MEDIA_BAR_SOURCES} PROPERTIES UNITY_GROUP ui_media_bar)
list(APPEND TARVO_APP_SOURCES ${TARVO_MEDIA_BAR_SOURCES})
list(APPEND TARVO_APP_QML
  ui/screens/home/mediabar/MediaBar.qml
  ui/screens/home/mediabar/MediaBarStatus.qml
  ui/screens/home/mediabar/SlideCrossFade.qml
  ui/screens/home/mediabar/SlideLogo.qml
  ui/screens/home/mediabar/SlideText.qml
  ui/screens/home/mediabar/SlideInfo.qml
  ui/screens/home/mediabar/MetadataRow.qml
  ui/screens/home/mediabar/NavArrow.qml
  ui/screens/home/mediabar/ClassicSlideshow.qml
  ui/screens/home/mediabar/GallerySlideshow.qml
  ui/screens/home/mediabar/GalleryPanel.qml
  ui/screens/home/mediabar/GalleryDots.qml
  ui/screens/home/mediabar/TovrinSlideshow.qml
  ui/screens/home/mediabar/QuastelSlideshow.qml
  ui/screens/home/mediabar/BannerSlideshow.qml
  ui/screens/home/mediabar/BookshelfSlideshow.qml
  ui/screens/home/mediabar/Spine.qml
  ui/screens/home/mediabar/TrailerLayer.qml
)
