# The scheduled tasks pages, their models and the add-trigger dialog's choices.
set(TARVO_ADMIN_TASKS_SOURCES
  ui/screens/admin/tasks/admin_tasks_screen_model.h ui/screens/admin/tasks/admin_tasks_screen_model.cpp
  ui/screens/admin/tasks/admin_trigger_draft.h ui/screens/admin/tasks/admin_trigger_draft.cpp
  ui/screens/admin/tasks/admin_task_detail_screen_model.h ui/screens/admin/tasks/admin_task_detail_screen_model.cpp
)
# Built apart from the layer's unity batches, so that adding them does not
# regroup (and recompile) the rest of the layer.
set_source_files_properties(${TARVO_ADMIN_TASKS_SOURCES} PROPERTIES UNITY_GROUP ui_admin_pages)
list(APPEND TARVO_APP_SOURCES ${TARVO_ADMIN_TASKS_SOURCES})
list(APPEND TARVO_APP_QML
  ui/screens/admin/tasks/AdminTasksScreen.qml
  ui/screens/admin/tasks/AdminTaskDetailScreen.qml
  ui/screens/admin/tasks/AdminTriggerDialog.qml
  ui/screens/admin/tasks/AdminTaskRowItem.qml
  ui/screens/admin/tasks/AdminTriggerChoice.qml
)
