#pragma once

#include "ui/screens/auth/auth_screen_services.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

// The sign-in services of one QML engine. The composition root provides the
// set it builds to its engine; the sign-in screen models that QML makes take it
// from their engine in classBegin(). An engine given none (tests, previews)
// gets an empty set: nothing is stored and nothing signs in.
class AuthScreenServicesQml : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // No default constructor: QML takes the engine's object through create().
    AuthScreenServicesQml(AuthScreenServices services, QObject *parent);
    static AuthScreenServicesQml *create(QQmlEngine *engine, QJSEngine *);

    const AuthScreenServices &services() const { return m_services; }

    // The set of the engine that made `item` (QML), else an empty one.
    static AuthScreenServices of(const QObject *item);

private:
    AuthScreenServices m_services;
};

} // namespace tarvo
