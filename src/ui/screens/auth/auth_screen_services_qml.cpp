/*
 * Ties one set of sign-in services to a QML engine, stored as that engine's singleton and looked
 * up again through any object the engine made.
 */
#include "ui/screens/auth/auth_screen_services_qml.h"

#include <qml_singletons/qml_singletons.h>

#include <QQmlEngine>

namespace tarvo {

AuthScreenServicesQml::AuthScreenServicesQml(AuthScreenServices services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

AuthScreenServicesQml *AuthScreenServicesQml::create(QQmlEngine *engine, QJSEngine *)
{
    return qmlSingletonFor<AuthScreenServicesQml>(engine,
                                                  [] { return new AuthScreenServicesQml(AuthScreenServices{}, nullptr); });
}

// Returns a copy, so the caller shares ownership of the services independently of the holder.
AuthScreenServices AuthScreenServicesQml::of(const QObject *item)
{
    const AuthScreenServicesQml *holder = qmlSingleton<AuthScreenServicesQml>(qmlEngine(item));
    return holder ? holder->services() : AuthScreenServices{};
}

} // namespace tarvo
