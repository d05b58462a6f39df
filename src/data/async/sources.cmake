list(APPEND TARVO_APP_SOURCES
  data/async/completion_notifier.h
  data/async/bounded_concurrency.h data/async/bounded_concurrency.cpp
)
list(APPEND TARVO_APP_LIBS server_core tarvotv_preference)
