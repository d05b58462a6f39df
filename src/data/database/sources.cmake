list(APPEND TARVO_APP_SOURCES
  data/database/sqlite_handle.h data/database/sqlite_handle.cpp
  data/database/database_connection.h data/database/database_connection.cpp
  data/database/offline_schema.h data/database/offline_schema.cpp
  data/database/offline_database.h data/database/offline_database.cpp
  data/database/offline_rows.h data/database/offline_rows.cpp
)
list(APPEND TARVO_APP_LIBS PkgConfig::SQLITE3)
