/*
 * Hands a QML engine its SeerrServices through qmlSingletonFor, whose factory makes the object
 * with that engine as parent.
 */
#include "ui/screens/seerr/seerr_services.h"

#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>

namespace tarvo {

SeerrServices::SeerrServices(QObject *parent) : QObject(parent) {}

SeerrServices *SeerrServices::create(QQmlEngine *engine, QJSEngine *)
{
    return qmlSingletonFor<SeerrServices>(engine, [engine] { return new SeerrServices(engine); });
}

} // namespace tarvo
