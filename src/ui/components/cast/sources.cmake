# Casting: the play-to target sheet, the cast mini player with its controls
# and track sheets, and the remote control panel.
set(TARVO_CAST_UI_SOURCES
  ui/components/cast/cast_picker.h
  ui/components/cast/cast_services.h ui/components/cast/cast_services.cpp
  ui/components/cast/remote_control_model.h ui/components/cast/remote_control_model.cpp
)
set_source_files_properties(${TARVO_CAST_UI_SOURCES} PROPERTIES UNITY_GROUP ui_cast)
list(APPEND TARVO_APP_SOURCES ${TARVO_CAST_UI_SOURCES})
list(APPEND TARVO_APP_QML
  ui/components/cast/CastTargetSheet.qml
  ui/components/cast/CastMiniPlayer.qml
  ui/components/cast/CastIconButton.qml
  ui/components/cast/CastControlsSheet.qml
  ui/components/cast/CastTrackSheet.qml
  ui/components/cast/RemoteControlSheet.qml
  ui/components/cast/RemoteNavigationPad.qml
  ui/components/cast/RemoteSearchSheet.qml
)
