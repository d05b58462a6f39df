# The live TV administration page's document, forms and server calls.
set(TARVO_ADMIN_LIVETV_DATA_SOURCES
  data/admin/livetv/live_tv_admin.h data/admin/livetv/live_tv_admin.cpp
  data/admin/livetv/live_tv_admin_repository.h data/admin/livetv/live_tv_admin_repository.cpp
)
set_source_files_properties(${TARVO_ADMIN_LIVETV_DATA_SOURCES} PROPERTIES UNITY_GROUP data_admin)
list(APPEND TARVO_APP_SOURCES ${TARVO_ADMIN_LIVETV_DATA_SOURCES})
