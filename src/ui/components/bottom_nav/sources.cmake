# Bottom navigation of the phone layout: model, controller, bar styles, sheets
# and mini player.
list(APPEND TARVO_APP_SOURCES
  ui/components/bottom_nav/bottom_nav_model.h ui/components/bottom_nav/bottom_nav_model.cpp
  ui/components/bottom_nav/bottom_nav_controller.h ui/components/bottom_nav/bottom_nav_controller.cpp
)
list(APPEND TARVO_APP_QML
  ui/components/bottom_nav/BottomNavSurface.qml
  ui/components/bottom_nav/BottomNavSlidingMarker.qml
  ui/components/bottom_nav/BottomNavAvatar.qml
  ui/components/bottom_nav/BottomNavTabCell.qml
  ui/components/bottom_nav/BottomMiniPlayer.qml
  ui/components/bottom_nav/DockBarView.qml
  ui/components/bottom_nav/SplitBarView.qml
  ui/components/bottom_nav/StripBarView.qml
  ui/components/bottom_nav/BottomNavSheet.qml
  ui/components/bottom_nav/BottomNavHub.qml
  ui/components/bottom_nav/BottomNavLibrariesSheet.qml
  ui/components/bottom_nav/BottomNavbar.qml
)
