# The library grid page, the folder browser, the genre grids and the favourites: their screen models, the page
# with its header, body and dialogs, and the placeholder pages of a library.
list(APPEND TARVO_APP_SOURCES
  ui/screens/browse/library_grids.h ui/screens/browse/library_grids.cpp
  ui/screens/browse/library_browse_screen_model.h ui/screens/browse/library_browse_screen_model.cpp
  ui/screens/browse/library_body_placement.h ui/screens/browse/library_body_placement.cpp
  ui/screens/browse/library_view_model_qml.h
  ui/screens/browse/card_image_choice.h
  ui/screens/browse/library_filter_sections.h ui/screens/browse/library_filter_sections.cpp
  ui/screens/browse/folder_browse_screen_model.h ui/screens/browse/folder_browse_screen_model.cpp
  ui/screens/browse/genre_grid_screen_model.h ui/screens/browse/genre_grid_screen_model.cpp
  ui/screens/browse/favorites_screen_model.h ui/screens/browse/favorites_screen_model.cpp
  ui/screens/browse/focused_item_panel.h ui/screens/browse/focused_item_panel.cpp
  ui/screens/browse/music_browse_screen_model.h ui/screens/browse/music_browse_screen_model.cpp
  ui/screens/browse/book_browse_screen_model.h ui/screens/browse/book_browse_screen_model.cpp
)
list(APPEND TARVO_APP_QML
  ui/screens/browse/LibraryBrowseScreen.qml
  ui/screens/browse/LibraryHeader.qml
  ui/screens/browse/LibraryLetterBar.qml
  ui/screens/browse/LibraryBody.qml
  ui/screens/browse/LibraryDialogRow.qml
  ui/screens/browse/LibrarySortFilterDialog.qml
  ui/screens/browse/LibrarySettingsDialog.qml
  ui/screens/browse/LibraryGroupByDialog.qml
  ui/screens/browse/FolderBrowseScreen.qml
  ui/screens/browse/GenreGridPage.qml
  ui/screens/browse/FavoritesScreen.qml
  ui/screens/browse/FocusedItemHud.qml
  ui/screens/browse/BrowsingBackdropLayer.qml
  ui/screens/browse/CardContextMenuLayer.qml
  ui/screens/browse/AllGenresScreen.qml
  ui/screens/browse/LibraryGenresScreen.qml
  ui/screens/browse/CollectionScreen.qml
  ui/screens/browse/LibraryLettersScreen.qml
  ui/screens/browse/LibrarySuggestionsScreen.qml
  ui/screens/browse/MusicBrowseScreen.qml
  ui/screens/browse/MusicRowDialog.qml
  ui/screens/browse/MusicHero.qml
  ui/screens/browse/MusicItemRow.qml
  ui/screens/browse/MusicCategoryButton.qml
  ui/screens/browse/BookBrowseScreen.qml
  ui/screens/browse/BookHero.qml
  ui/screens/browse/BookScopeFilter.qml
  ui/screens/browse/BookShelf.qml
)
