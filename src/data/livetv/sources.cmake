# Live TV: the guide's records and view model, the player's and carousel's requests, which programme is on now and
# next, and the recording screens' records and view models.
list(APPEND TARVO_APP_SOURCES
  data/livetv/guide_records.h data/livetv/guide_records.cpp
  data/livetv/live_tv_guide_view_model.h data/livetv/live_tv_guide_view_model.cpp
  data/livetv/live_media_streams.h data/livetv/live_media_streams.cpp
  data/livetv/live_tv_requests.h data/livetv/live_tv_requests.cpp
  data/livetv/recordings_view_models.h data/livetv/recordings_view_models.cpp
  data/livetv/tarvo_now_next.h data/livetv/tarvo_now_next.cpp
)
