/*
 * Gives QML the engine's administration services object; the factory makes one with empty parts,
 * parented to the engine.
 */
#include "ui/components/admin/admin_services.h"

#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>

namespace tarvo {

AdminServices::AdminServices(QObject *parent) : QObject(parent) {}

AdminServices *AdminServices::create(QQmlEngine *engine, QJSEngine *)
{
    return qmlSingletonFor<AdminServices>(engine, [engine] { return new AdminServices(engine); });
}

} // namespace tarvo
