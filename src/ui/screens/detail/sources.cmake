# The item detail screen: layout metrics, the screen model that gives a page
# its view model, and the classic layout's model, rules, cards and rows.
list(APPEND TARVO_APP_SOURCES
  ui/screens/detail/detail_layout_metrics.h ui/screens/detail/detail_layout_metrics.cpp
  ui/screens/detail/item_detail_screen_model.h ui/screens/detail/item_detail_screen_model.cpp
  ui/screens/detail/detail_playback_adapters.h ui/screens/detail/detail_playback_adapters.cpp
  ui/screens/detail/item_detail_view_model_qml.h
)
set(TARVO_DETAIL_LAYOUT_SOURCES
  ui/screens/detail/detail_sections.h ui/screens/detail/detail_sections.cpp
  ui/screens/detail/detail_card_texts.h ui/screens/detail/detail_card_texts.cpp
  ui/screens/detail/detail_hero_texts.h ui/screens/detail/detail_hero_texts.cpp
  ui/screens/detail/detail_page.h ui/screens/detail/detail_page.cpp
  ui/screens/detail/detail_hero_reader.h ui/screens/detail/detail_hero_reader.cpp
  ui/screens/detail/classic_detail_page.h ui/screens/detail/classic_detail_page.cpp
  ui/screens/detail/classic_page_content.h ui/screens/detail/classic_page_content.cpp
  ui/screens/detail/classic_page_texts.h
  ui/screens/detail/person_display_settings.h ui/screens/detail/person_display_settings.cpp
  ui/screens/detail/book_author_screen_model.h ui/screens/detail/book_author_screen_model.cpp
  ui/screens/detail/card_marquee.h ui/screens/detail/card_marquee.cpp
  ui/screens/detail/detail_seerr_pieces.h ui/screens/detail/detail_seerr_pieces.cpp
  ui/screens/detail/seerr_trailer.h ui/screens/detail/seerr_trailer.cpp
  ui/screens/detail/startup_fallback_prompt.h ui/screens/detail/startup_fallback_prompt.cpp
  ui/screens/detail/detail_action.h ui/screens/detail/detail_action.cpp
  ui/screens/detail/detail_row_entries.h ui/screens/detail/detail_row_entries.cpp
  ui/screens/detail/detail_action_row.h ui/screens/detail/detail_action_row.cpp
  ui/screens/detail/detail_row_actions.h ui/screens/detail/detail_row_actions.cpp
  ui/screens/detail/action_row_scroll.h ui/screens/detail/action_row_scroll.cpp
  ui/screens/detail/classic_section_frame.h ui/screens/detail/classic_section_frame.cpp
  ui/screens/detail/detail_card_kind.h ui/screens/detail/detail_card_kind.cpp
  ui/screens/detail/classic_detail_placement.h ui/screens/detail/classic_detail_placement.cpp
  ui/screens/detail/classic_section_builder.h ui/screens/detail/classic_section_builder.cpp
  ui/screens/detail/detail_action_button_item.h ui/screens/detail/detail_action_button_item.cpp
  ui/screens/detail/detail_header_lines.h ui/screens/detail/detail_header_lines.cpp
  ui/screens/detail/album_action_row.h ui/screens/detail/album_action_row.cpp
  ui/screens/detail/modern/modern_detail_tabs.h ui/screens/detail/modern/modern_detail_tabs.cpp
  ui/screens/detail/modern/modern_detail_texts.h ui/screens/detail/modern/modern_detail_texts.cpp
  ui/screens/detail/modern/modern_up_next_card.h ui/screens/detail/modern/modern_up_next_card.cpp
  ui/screens/detail/modern/modern_collection.h ui/screens/detail/modern/modern_collection.cpp
  ui/screens/detail/modern/modern_headed_rows.h ui/screens/detail/modern/modern_headed_rows.cpp
  ui/screens/detail/modern/modern_detail_page.h ui/screens/detail/modern/modern_detail_page.cpp
  ui/screens/detail/modern/modern_season_grid.h ui/screens/detail/modern/modern_season_grid.cpp
  ui/screens/detail/modern/season_card_item.h ui/screens/detail/modern/season_card_item.cpp
  ui/screens/detail/modern/modern_facts_row_item.h ui/screens/detail/modern/modern_facts_row_item.cpp
  ui/screens/detail/modern/details_tab_entry_item.h ui/screens/detail/modern/details_tab_entry_item.cpp
  ui/screens/detail/modern/modern_episodes_tab.h ui/screens/detail/modern/modern_episodes_tab.cpp
  ui/screens/detail/modern/modern_episodes_chooser.h ui/screens/detail/modern/modern_episodes_chooser.cpp
  ui/screens/detail/modern/modern_crew.h ui/screens/detail/modern/modern_crew.cpp
  ui/screens/detail/modern/modern_details_tab.h ui/screens/detail/modern/modern_details_tab.cpp
  ui/screens/detail/modern/modern_grids.h ui/screens/detail/modern/modern_grids.cpp
  ui/screens/detail/modern/modern_grid_layout.h ui/screens/detail/modern/modern_grid_layout.cpp
  ui/screens/detail/spotlight/spotlight_images.h ui/screens/detail/spotlight/spotlight_images.cpp
  ui/screens/detail/spotlight/spotlight_cards.h ui/screens/detail/spotlight/spotlight_cards.cpp
  ui/screens/detail/spotlight/spotlight_facts.h ui/screens/detail/spotlight/spotlight_facts.cpp
  ui/screens/detail/spotlight/spotlight_layout.h ui/screens/detail/spotlight/spotlight_layout.cpp
  ui/screens/detail/spotlight/spotlight_section_view.h ui/screens/detail/spotlight/spotlight_section_view.cpp
  ui/screens/detail/spotlight/spotlight_detail_page.h ui/screens/detail/spotlight/spotlight_detail_page.cpp
  ui/screens/detail/spotlight/spotlight_card_item.h ui/screens/detail/spotlight/spotlight_card_item.cpp
  ui/screens/detail/spotlight/spotlight_summary_card_item.h ui/screens/detail/spotlight/spotlight_summary_card_item.cpp
  ui/screens/detail/spotlight/spotlight_grid_cell_item.h ui/screens/detail/spotlight/spotlight_grid_cell_item.cpp
  ui/screens/detail/nouveau/nouveau_detail_page.h ui/screens/detail/nouveau/nouveau_detail_page.cpp
  ui/screens/detail/nouveau/nouveau_hero_layout.h ui/screens/detail/nouveau/nouveau_hero_layout.cpp
  ui/screens/detail/nouveau/nouveau_page_model.h ui/screens/detail/nouveau/nouveau_page_model.cpp
  ui/screens/detail/nouveau/nouveau_overflow_text.h ui/screens/detail/nouveau/nouveau_overflow_text.cpp
  ui/screens/detail/nouveau/nouveau_cards.h ui/screens/detail/nouveau/nouveau_cards.cpp
  ui/screens/detail/nouveau/nouveau_vertical_actions.h ui/screens/detail/nouveau/nouveau_vertical_actions.cpp
  ui/screens/detail/nouveau/nouveau_segmented_selector.h ui/screens/detail/nouveau/nouveau_segmented_selector.cpp
  ui/screens/detail/nouveau/nouveau_rail.h ui/screens/detail/nouveau/nouveau_rail.cpp
  ui/screens/detail/nouveau/nouveau_chapters_rail.h ui/screens/detail/nouveau/nouveau_chapters_rail.cpp
  ui/screens/detail/nouveau/nouveau_episodes_rail.h ui/screens/detail/nouveau/nouveau_episodes_rail.cpp
  ui/screens/detail/nouveau/nouveau_people.h ui/screens/detail/nouveau/nouveau_people.cpp
  ui/screens/detail/nouveau/nouveau_discovery.h ui/screens/detail/nouveau/nouveau_discovery.cpp
  ui/screens/detail/nouveau/nouveau_collection.h ui/screens/detail/nouveau/nouveau_collection.cpp
  ui/screens/detail/nouveau/nouveau_person.h ui/screens/detail/nouveau/nouveau_person.cpp
  ui/screens/detail/nouveau/nouveau_people_card.h ui/screens/detail/nouveau/nouveau_people_card.cpp
  ui/screens/detail/nouveau/nouveau_frame_backdrop.h ui/screens/detail/nouveau/nouveau_frame_backdrop.cpp
  ui/screens/detail/nouveau/nouveau_blank_trim.h ui/screens/detail/nouveau/nouveau_blank_trim.cpp
)
# A unity batch of their own, so that files added here do not regroup (and
# recompile) the rest of the layer.
set_source_files_properties(${TARVO_DETAIL_LAYOUT_SOURCES} PROPERTIES UNITY_GROUP ui_detail_layouts)
list(APPEND TARVO_APP_SOURCES ${TARVO_DETAIL_LAYOUT_SOURCES})
list(APPEND TARVO_APP_QML
  ui/screens/detail/ItemDetailScreen.qml
  ui/screens/detail/ClassicDetailContent.qml
  ui/screens/detail/DetailHeaderSection.qml
  ui/screens/detail/DetailBackdrop.qml
  ui/screens/detail/DetailEntryFocus.qml
  ui/screens/detail/DetailActionRow.qml
  ui/screens/detail/HorizontalActionRow.qml
  ui/screens/detail/DetailStatePage.qml
  ui/screens/detail/StartupFallbackDialog.qml
  ui/screens/detail/ItemListScreen.qml
  ui/screens/detail/ClassicPageHeader.qml
  ui/screens/detail/PersonProfilePanel.qml
  ui/screens/detail/PersonDisplaySettingsDialog.qml
  ui/screens/detail/PlaylistRenameDialog.qml
  ui/screens/detail/CollectionRemovalDialog.qml
  ui/screens/detail/BookAuthorScreen.qml
  ui/screens/detail/AlbumActionRow.qml
  ui/screens/detail/DetailConfirmDialog.qml
  ui/screens/detail/modern/ModernDetailContent.qml
  ui/screens/detail/spotlight/SpotlightDetailContent.qml
  ui/screens/detail/spotlight/SpotlightSummaryCard.qml
  ui/screens/detail/spotlight/SpotlightSectionScreen.qml
  ui/screens/detail/spotlight/SpotlightGridCell.qml
  ui/screens/detail/modern/DetailsTabBar.qml
  ui/screens/detail/modern/UpNextCard.qml
  ui/screens/detail/modern/UpNextPicture.qml
  ui/screens/detail/modern/UpNextProgress.qml
  ui/screens/detail/modern/ModernFactsRow.qml
  ui/screens/detail/modern/ModernFactPills.qml
  ui/screens/detail/modern/ModernTabBody.qml
  ui/screens/detail/modern/ModernSeasonGrid.qml
  ui/screens/detail/modern/ModernEpisodesBody.qml
  ui/screens/detail/modern/ModernDetailsBody.qml
  ui/screens/detail/modern/ModernTracksBody.qml
  ui/screens/detail/modern/ModernStudiosBody.qml
  ui/screens/detail/modern/ModernMediaGrid.qml
  ui/screens/detail/modern/ModernCollectionPlaylistBody.qml
  ui/screens/detail/modern/CollectionSortDialog.qml
  ui/screens/detail/modern/ModernSectionsBody.qml
  ui/screens/detail/modern/ModernSeerrBody.qml
  ui/screens/detail/DetailActionRowHost.qml
  ui/screens/detail/DetailOverflowMenu.qml
  ui/screens/detail/nouveau/NouveauDetailContent.qml
  ui/screens/detail/nouveau/NouveauHero.qml
  ui/screens/detail/nouveau/NouveauActionButtons.qml
  ui/screens/detail/nouveau/NouveauActionButton.qml
  ui/screens/detail/nouveau/NouveauOverflowDialog.qml
  ui/screens/detail/nouveau/NouveauDetailsSection.qml
  ui/screens/detail/nouveau/NouveauSectionEntrance.qml
  ui/screens/detail/nouveau/NouveauPosterCard.qml
  ui/screens/detail/nouveau/NouveauDiscoverySection.qml
  ui/screens/detail/nouveau/NouveauDiscoveryRail.qml
  ui/screens/detail/nouveau/NouveauMediaRailCard.qml
  ui/screens/detail/nouveau/NouveauLandscapeMediaCard.qml
  ui/screens/detail/nouveau/NouveauSegmentedSelector.qml
  ui/screens/detail/nouveau/NouveauMediaRailSection.qml
  ui/screens/detail/nouveau/NouveauEpisodesSection.qml
  ui/screens/detail/nouveau/NouveauSeasonDot.qml
  ui/screens/detail/nouveau/NouveauPhoneSeasonSelector.qml
  ui/screens/detail/nouveau/NouveauPeopleSection.qml
  ui/screens/detail/nouveau/NouveauCollectionSection.qml
  ui/screens/detail/nouveau/NouveauFullTextDialog.qml
  ui/screens/detail/nouveau/NouveauPersonBlock.qml
  ui/screens/detail/nouveau/NouveauPersonHero.qml
  ui/screens/detail/nouveau/NouveauPersonAction.qml
  ui/screens/detail/nouveau/NouveauPersonContent.qml
  ui/screens/detail/StudioTile.qml
  ui/screens/detail/PersonPortrait.qml
)
