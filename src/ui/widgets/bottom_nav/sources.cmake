# Bottom navigation of the phone layout: model, controller, bar styles, sheets
# and mini player.
list(APPEND TARVO_APP_SOURCES
  ui/widgets/bottom_nav/bottom_nav_model.h ui/widgets/bottom_nav/bottom_nav_model.cpp
  ui/widgets/bottom_nav/bottom_nav_controller.h ui/widgets/bottom_nav/bottom_nav_controller.cpp
)
list(APPEND TARVO_APP_QML
  ui/widgets/bottom_nav/BottomNavSurface.qml
  ui/widgets/bottom_nav/BottomNavSlidingMarker.qml
  ui/widgets/bottom_nav/BottomNavAvatar.qml
  ui/widgets/bottom_nav/BottomNavTabCell.qml
  ui/widgets/bottom_nav/BottomMiniPlayer.qml
  ui/widgets/bottom_nav/DockBarView.qml
  ui/widgets/bottom_nav/SplitBarView.qml
  ui/widgets/bottom_nav/StripBarView.qml
  ui/widgets/bottom_nav/BottomNavSheet.qml
  ui/widgets/bottom_nav/BottomNavHub.qml
  ui/widgets/bottom_nav/BottomNavLibrariesSheet.qml
  ui/widgets/bottom_nav/BottomNavbar.qml
)
