# The item detail page's view model and the pure rules its layouts share.
list(APPEND TARVO_APP_SOURCES
  data/viewmodels/collection_order_client.h data/viewmodels/collection_order_client.cpp
  data/viewmodels/detail_technical.h data/viewmodels/detail_technical.cpp
  data/viewmodels/detail_collections.h data/viewmodels/detail_collections.cpp
  data/viewmodels/detail_seerr_items.h data/viewmodels/detail_seerr_items.cpp
  data/viewmodels/item_detail_internal.h
  data/viewmodels/item_detail_view_model.h data/viewmodels/item_detail_view_model.cpp
  data/viewmodels/item_detail_loaders.cpp
  data/viewmodels/item_detail_collections.cpp
  data/viewmodels/item_detail_actions.cpp
  data/viewmodels/item_detail_seerr.cpp
)
