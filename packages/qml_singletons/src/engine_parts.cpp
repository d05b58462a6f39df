/*
 * Finds the QML engine of an object through qmlEngine(), null without one.
 */
#include <qml_singletons/engine_parts.h>

#include <QQmlEngine>

namespace tarvo {

QQmlEngine *engineOf(const QObject *object) { return qmlEngine(object); }

} // namespace tarvo
