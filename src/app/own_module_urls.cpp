#include "app/own_module_urls.h"

#include <QQmlApplicationEngine>
#include <QQmlFileSelector>

namespace tarvo {

OwnModuleUrls::OwnModuleUrls(QQmlEngine &engine)
{
    // Qt 6.4's application engine makes its file selector when it first
    // loads; asking for it makes it now, so that it is taken over here and
    // the engine's loads use it no more on their own.
    if (qobject_cast<QQmlApplicationEngine *>(&engine)) {
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        QQmlFileSelector::get(&engine);
        QT_WARNING_POP
    }
    m_others = engine.urlInterceptors();
    for (QQmlAbstractUrlInterceptor *other : std::as_const(m_others))
        engine.removeUrlInterceptor(other);
    engine.addUrlInterceptor(this);
}

QUrl OwnModuleUrls::intercept(const QUrl &url, DataType type)
{
    if (url.scheme() == QLatin1String("qrc") && url.path().startsWith(QLatin1String("/TarvoTV/")))
        return url;
    QUrl result = url;
    for (QQmlAbstractUrlInterceptor *other : std::as_const(m_others))
        result = other->intercept(result, type);
    return result;
}

} // namespace tarvo
