list(APPEND TARVO_APP_SOURCES
  data/downloads/background_downloader.h
  data/downloads/background_downloader.cpp
  data/downloads/background_download_coordinator.h
  data/downloads/background_download_coordinator.cpp
  data/downloads/auto_download_planner.h
  data/downloads/auto_download_planner.cpp
  data/downloads/auto_download_service.h
  data/downloads/auto_download_service.cpp
  data/downloads/download_helpers.h
  data/downloads/download_roots.h data/downloads/download_roots.cpp
  data/downloads/download_helpers.cpp
  data/downloads/active_download_service.h
  data/downloads/active_download_service.cpp
  data/downloads/download_engine.h
  data/downloads/download_engine.cpp
  data/downloads/download_write_error.h
  data/downloads/download_notification_service.h
  data/downloads/download_notification_service.cpp
  data/downloads/download_rules.h
  data/downloads/download_rules.cpp
  data/downloads/saved_media.h
  data/downloads/saved_media.cpp
  data/downloads/saved_media_presence.h
  data/downloads/saved_media_presence.cpp
  data/downloads/server_download_service.h
  data/downloads/server_download_service.cpp
  data/downloads/server_download_detail.h data/downloads/server_download_detail.cpp
  data/downloads/download_storage_policy.h data/downloads/download_storage_policy.cpp
  data/downloads/download_ledger.h data/downloads/download_ledger.cpp
  data/downloads/download_queue.h data/downloads/download_queue.cpp
  data/downloads/download_item_pipeline.h data/downloads/download_item_pipeline.cpp
  data/downloads/download_progress_tracker.h data/downloads/download_progress_tracker.cpp
  data/downloads/download_follow_up.h data/downloads/download_follow_up.cpp
  data/downloads/download_native_tasks.h data/downloads/download_native_tasks.cpp
  data/downloads/download_restart_recovery.h data/downloads/download_restart_recovery.cpp
  data/downloads/download_deletion.h data/downloads/download_deletion.cpp
  data/downloads/download_listings.h data/downloads/download_listings.cpp
  data/downloads/download_service.h
  data/downloads/download_service.cpp
  data/downloads/storage_path_service.h
  data/downloads/storage_path_service.cpp
)
list(APPEND TARVO_APP_LIBS server_core tarvotv_preference)
