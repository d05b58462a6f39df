# The button tables that a screen and the settings which hide and order its
# buttons share: the item page's action-row buttons and the player's
# on-screen buttons.
list(APPEND TARVO_APP_SOURCES
  ui/components/buttons/detail_buttons.h ui/components/buttons/detail_buttons.cpp
  ui/components/buttons/osd_buttons.h ui/components/buttons/osd_buttons.cpp
)
