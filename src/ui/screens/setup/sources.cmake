# The first-run setup wizard: its gate, page model, focus order and controls.
list(APPEND TARVO_APP_SOURCES
  ui/screens/setup/setup_wizard_gate.h ui/screens/setup/setup_wizard_gate.cpp
  ui/screens/setup/setup_wizard_services.h ui/screens/setup/setup_wizard_services.cpp
  ui/screens/setup/setup_wizard_view_model.h ui/screens/setup/setup_wizard_view_model.cpp
  ui/screens/setup/setup_preview_data.h ui/screens/setup/setup_preview_data.cpp
  ui/screens/setup/setup_focus_traversal.h ui/screens/setup/setup_focus_traversal.cpp
  ui/screens/setup/setup_preview_rules.h ui/screens/setup/setup_preview_rules.cpp
)
list(APPEND TARVO_APP_QML
  ui/screens/setup/SetupWizardScreen.qml
  ui/screens/setup/SetupFocusable.qml
  ui/screens/setup/SetupOptionCard.qml
  ui/screens/setup/SetupOptionLayout.qml
  ui/screens/setup/SetupPreview.qml
  ui/screens/setup/SetupFocusPanel.qml
  ui/screens/setup/SetupSettingRow.qml
  ui/screens/setup/SetupChosenValue.qml
  ui/screens/setup/SetupCollapsibleSection.qml
  ui/screens/setup/SetupTextButton.qml
  ui/screens/setup/SetupPrimaryButton.qml
  ui/screens/setup/SetupThemeSwatch.qml
  ui/screens/setup/SetupTourStep.qml
  ui/screens/setup/previews/SetupPreviewFrame.qml
  ui/screens/setup/previews/PreviewBar.qml
  ui/screens/setup/previews/PreviewPoster.qml
  ui/screens/setup/previews/PreviewBackdrop.qml
  ui/screens/setup/previews/PreviewArtwork.qml
  ui/screens/setup/previews/PreviewLogoOrTitle.qml
  ui/screens/setup/previews/PreviewRating.qml
  ui/screens/setup/previews/PreviewMetaWrap.qml
  ui/screens/setup/previews/PreviewDots.qml
  ui/screens/setup/previews/PreviewHomeRows.qml
  ui/screens/setup/previews/PreviewHomeRow.qml
  ui/screens/setup/previews/PreviewRowCard.qml
  ui/screens/setup/previews/PreviewFocusedCard.qml
  ui/screens/setup/previews/SetupHomeRowsPreview.qml
  ui/screens/setup/previews/SetupMediaBarPreview.qml
  ui/screens/setup/previews/PreviewPhoneBarScreen.qml
  ui/screens/setup/previews/PreviewCardOverRows.qml
  ui/screens/setup/previews/PreviewVelkoraBar.qml
  ui/screens/setup/previews/PreviewNavArrow.qml
  ui/screens/setup/previews/PreviewTovrinBar.qml
  ui/screens/setup/previews/PreviewBookshelfBar.qml
  ui/screens/setup/previews/PreviewGalleryBar.qml
  ui/screens/setup/previews/PreviewBannerCard.qml
  ui/screens/setup/previews/PreviewQuastelCard.qml
  ui/screens/setup/previews/PreviewNavIcons.qml
  ui/screens/setup/previews/PreviewNavAvatar.qml
  ui/screens/setup/previews/PreviewNavRows.qml
  ui/screens/setup/previews/PreviewBottomBar.qml
  ui/screens/setup/previews/PreviewNavSketch.qml
  ui/screens/setup/previews/SetupNavbarPreview.qml
  ui/screens/setup/previews/SetupBarStylePreview.qml
  ui/screens/setup/previews/SetupDetailPreview.qml
  ui/screens/setup/previews/PreviewDetailScaffold.qml
  ui/screens/setup/previews/PreviewPlayPill.qml
  ui/screens/setup/previews/PreviewCircleButton.qml
  ui/screens/setup/previews/PreviewColumn.qml
  ui/screens/setup/previews/PreviewActionTile.qml
  ui/screens/setup/previews/PreviewCastRow.qml
  ui/screens/setup/previews/PreviewMetaLine.qml
  ui/screens/setup/previews/PreviewOverview.qml
  ui/screens/setup/previews/PreviewDetailButtons.qml
)
