/*
 * Wraps a key event for one call of a QML handler and turns the handler's return value into a
 * strict yes or no.
 */
#include "util/focus/qml_key_event.h"

#include <QJSEngine>
#include <QtQml/qqml.h>

namespace tarvo {

bool callQmlKeyHandler(QObject *owner, const QJSValue &handler, const QKeyEvent &event, bool initiallyAccepted,
                       const QJSValueList &extra)
{
    if (!handler.isCallable())
        return false;
    QJSEngine *engine = qjsEngine(owner);
    if (!engine)
        return false;
    QmlKeyEvent wrapped(event, initiallyAccepted);
    // Needed before newQObject: a parentless object would otherwise belong to the engine, whose
    // garbage collector would delete this stack object.
    QJSEngine::setObjectOwnership(&wrapped, QJSEngine::CppOwnership);
    QJSValueList arguments{engine->newQObject(&wrapped)};
    arguments.append(extra);
    const QJSValue result = handler.call(arguments);
    if (result.isError()) {
        qmlWarning(owner) << result.toString();
        return false;
    }
    // Only a real boolean true counts; returning 1 or nothing gives false.
    return result.isBool() && result.toBool();
}

} // namespace tarvo
