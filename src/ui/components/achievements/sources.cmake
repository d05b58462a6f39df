# The achievements and social tiles the achievements screens share: the tile
# kit and its colour rules, the shop, power-up, quest, cosmetic, leaderboard,
# social, chat, rank, badge and statistics displays, the emoji text with its
# controller and picker data, the chat photo, and the icon-name table.
set(TARVO_ACHIEVEMENT_COMPONENT_SOURCES
  ui/components/achievements/achievement_icons.h ui/components/achievements/achievement_icons.cpp
  ui/components/achievements/achievement_rules.h ui/components/achievements/achievement_rules.cpp
  ui/components/achievements/achievement_kit.h ui/components/achievements/achievement_kit.cpp
  ui/components/achievements/emoji_text.h ui/components/achievements/emoji_text.cpp
  ui/components/achievements/emoji_text_item.h ui/components/achievements/emoji_text_item.cpp
  ui/components/achievements/emoji_text_controller.h ui/components/achievements/emoji_text_controller.cpp
  ui/components/achievements/emoji_picker.h ui/components/achievements/emoji_picker.cpp
  ui/components/achievements/chat_photo.h ui/components/achievements/chat_photo.cpp
)
set_source_files_properties(${TARVO_ACHIEVEMENT_COMPONENT_SOURCES} PROPERTIES UNITY_GROUP ui_achievement_components)
list(APPEND TARVO_APP_SOURCES ${TARVO_ACHIEVEMENT_COMPONENT_SOURCES})

# The emoji picker's table, made from Unicode's list (Debian's unicode-data).
find_file(TARVO_EMOJI_TEST_FILE emoji-test.txt PATHS /usr/share/unicode/emoji NO_DEFAULT_PATH)
if(NOT TARVO_EMOJI_TEST_FILE)
  message(FATAL_ERROR "emoji-test.txt not found: install unicode-data (scripts/install-deps.sh)")
endif()
set(TARVO_EMOJI_TABLE_DIR ${CMAKE_CURRENT_BINARY_DIR}/achievement_components)
add_custom_command(
  OUTPUT ${TARVO_EMOJI_TABLE_DIR}/emoji_picker_table.inc
  COMMAND ${CMAKE_COMMAND} -DINPUT=${TARVO_EMOJI_TEST_FILE}
          -DOUTPUT=${TARVO_EMOJI_TABLE_DIR}/emoji_picker_table.inc
          -P ${TARVO_SRC_DIR}/ui/components/achievements/emoji_picker_gen.cmake
  DEPENDS ${TARVO_EMOJI_TEST_FILE} ${TARVO_SRC_DIR}/ui/components/achievements/emoji_picker_gen.cmake
  COMMENT "Generating the emoji picker's table"
  VERBATIM)
list(APPEND TARVO_APP_SOURCES ${TARVO_EMOJI_TABLE_DIR}/emoji_picker_table.inc)
set_source_files_properties(ui/components/achievements/emoji_picker.cpp PROPERTIES
  INCLUDE_DIRECTORIES ${TARVO_EMOJI_TABLE_DIR}
  OBJECT_DEPENDS ${TARVO_EMOJI_TABLE_DIR}/emoji_picker_table.inc)

# The crown of the Material Design Icons font (fonts-materialdesignicons-webfont).
find_file(TARVO_MDI_FONT materialdesignicons-webfont.ttf
  PATHS /usr/share/fonts/truetype/materialdesignicons-webfont /usr/share/fonts-materialdesignicons-webfont/fonts
  NO_DEFAULT_PATH)
if(TARVO_MDI_FONT)
  set_source_files_properties(ui/components/achievements/achievement_icons.cpp PROPERTIES
    COMPILE_DEFINITIONS TARVO_MDI_FONT="${TARVO_MDI_FONT}")
else()
  message(WARNING "materialdesignicons-webfont.ttf not found: the crown icon falls back to a Material icon")
endif()

list(APPEND TARVO_APP_QML
  ui/components/achievements/AchievementIcon.qml
  ui/components/achievements/AchievementRow.qml
  ui/components/achievements/TileIcon.qml
  ui/components/achievements/AchievementProgressBar.qml
  ui/components/achievements/StatChip.qml
  ui/components/achievements/ScoreBank.qml
  ui/components/achievements/AchievementTabStrip.qml
  ui/components/achievements/ShopTile.qml
  ui/components/achievements/PowerUpTile.qml
  ui/components/achievements/QuestTile.qml
  ui/components/achievements/CosmeticTile.qml
  ui/components/achievements/LeaderboardTile.qml
  ui/components/achievements/UserAvatar.qml
  ui/components/achievements/PersonTile.qml
  ui/components/achievements/FriendTile.qml
  ui/components/achievements/ThreadTile.qml
  ui/components/achievements/MessageBubble.qml
  ui/components/achievements/ChatImage.qml
  ui/components/achievements/PhotoViewerDialog.qml
  ui/components/achievements/RankHeader.qml
  ui/components/achievements/ShowcaseStrip.qml
  ui/components/achievements/BadgeTile.qml
  ui/components/achievements/StatRow.qml
  ui/components/achievements/WatchClock.qml
  ui/components/achievements/CountList.qml
  ui/components/achievements/ActivityTile.qml
  ui/components/achievements/LibraryCompletionList.qml
  ui/components/achievements/SocialTextField.qml
)
