list(APPEND TARVO_APP_SOURCES
  data/models/json_readers.h data/models/json_readers.cpp
  data/models/aggregated_item.h data/models/aggregated_item.cpp
)
