# The base of the items drawn in C++ and the drawn-text cache they share
# (README.md in this folder).
set(TARVO_DRAWN_ITEM_SOURCES
  ui/components/drawn/drawn_item.h ui/components/drawn/drawn_item.cpp
  ui/components/drawn/drawn_text.h ui/components/drawn/drawn_text.cpp
  ui/components/drawn/key_press.h ui/components/drawn/key_press.cpp
)
set_source_files_properties(${TARVO_DRAWN_ITEM_SOURCES} PROPERTIES UNITY_GROUP ui_drawn_items)
list(APPEND TARVO_APP_SOURCES ${TARVO_DRAWN_ITEM_SOURCES})
