list(APPEND TARVO_APP_QML
  app/Main.qml
)
