#include "ui/screens/livetv/live_tv_services.h"

#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>

namespace tarvo {

LiveTvServices::LiveTvServices(QObject *parent) : QObject(parent) {}

LiveTvServices *LiveTvServices::create(QQmlEngine *engine, QJSEngine *)
{
    return qmlSingletonFor<LiveTvServices>(engine, [engine] { return new LiveTvServices(engine); });
}

} // namespace tarvo
