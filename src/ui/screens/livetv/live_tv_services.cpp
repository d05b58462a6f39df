#include "ui/screens/livetv/live_tv_services.h"

#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>

namespace tarvo {

} // namespace tarvo
