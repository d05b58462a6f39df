# The screensaver's view and its drawing pieces, shared by the full-window
# host and the settings page's live preview.
set(TARVO_SCREENSAVER_UI_SOURCES
  ui/components/screensaver/screensaver_drawing.h ui/components/screensaver/screensaver_drawing.cpp
  ui/components/screensaver/screensaver_slideshow.h ui/components/screensaver/screensaver_slideshow.cpp
)
# A unity batch of their own, so that these files do not regroup the layer.
set_source_files_properties(${TARVO_SCREENSAVER_UI_SOURCES} PROPERTIES UNITY_GROUP ui_screensaver)
list(APPEND TARVO_APP_SOURCES ${TARVO_SCREENSAVER_UI_SOURCES})
list(APPEND TARVO_APP_QML
  ui/components/screensaver/ScreensaverHost.qml
  ui/components/screensaver/ScreensaverView.qml
  ui/components/screensaver/ScreensaverSlide.qml
  ui/components/screensaver/ScreensaverComponent.qml
  ui/components/screensaver/AnimatedGradientBackdrop.qml
  ui/components/screensaver/BouncingBox.qml
  ui/components/screensaver/ScreensaverClock.qml
  ui/components/screensaver/RunnerFigure.qml
)
