# Router, route builders, redirect, deep links, route observers, back handling,
# application notices, the player launch and the start of playback from a
# press (an item page, an item menu, a library's song list).
list(APPEND TARVO_APP_SOURCES
  ui/navigation/navigation_log.h
  ui/navigation/location_encoding.h ui/navigation/location_encoding.cpp
  ui/navigation/destinations.h ui/navigation/destinations.cpp
  ui/navigation/navigation_environment.h ui/navigation/navigation_environment.cpp
  ui/navigation/global_redirect.h ui/navigation/global_redirect.cpp
  ui/navigation/route_table.h ui/navigation/route_table.cpp
  ui/navigation/route_page.h ui/navigation/route_page.cpp
  ui/navigation/route_screen_model.h ui/navigation/route_screen_model.cpp
  ui/navigation/route_args.h
  ui/navigation/page_registry.h ui/navigation/page_registry.cpp
  ui/navigation/app_router.h ui/navigation/app_router.cpp
  ui/navigation/frame_scheduler.h ui/navigation/frame_scheduler.cpp
  ui/navigation/route_observers.h ui/navigation/route_observers.cpp
  ui/navigation/navigation_x.h ui/navigation/navigation_x.cpp
  ui/navigation/deep_link_navigator.h ui/navigation/deep_link_navigator.cpp
  ui/navigation/back_handling.h ui/navigation/back_handling.cpp
  ui/navigation/global_shortcut_scope.h ui/navigation/global_shortcut_scope.cpp
  ui/navigation/connectivity_listener.h ui/navigation/connectivity_listener.cpp
  ui/navigation/router_player_pages.h ui/navigation/router_player_pages.cpp
  ui/navigation/navigation_system.h ui/navigation/navigation_system.cpp
  ui/navigation/navigation_qml.h ui/navigation/navigation_qml.cpp
  ui/navigation/page_stack_pointer.h ui/navigation/page_stack_pointer.cpp
  ui/navigation/page_transition_style.h ui/navigation/page_transition_style.cpp
)
list(APPEND TARVO_APP_QML
  ui/navigation/RouterView.qml
  ui/navigation/PageStack.qml
  ui/navigation/PageHost.qml
  ui/navigation/LeavingPageBlocker.qml
  ui/navigation/ShellHost.qml
  ui/navigation/PlaceholderPage.qml
  ui/navigation/PlaceholderShell.qml
  ui/navigation/ErrorPage.qml
)
