#pragma once

#include <QObject>

#include <functional>

class QJSEngine;
class QQmlEngine;

namespace tarvo {

// The objects behind an engine's QML singletons. The composition root builds
// each object once and provides it to the engine before QML is loaded; the
// singleton's static create() takes it from here. A type nobody provided is
// made once per engine by the factory its create() passes (tests and previews
// that load QML without the application), owned by the engine.
//
// Items that QML creates and that need a collaborator ask for it with
// qmlSingleton<T>(engine) once they know their engine (classBegin()); C++ code
// and tests hand collaborators to constructors instead.
namespace QmlSingletons {

// Hands `object` to `engine` as the QML singleton of its class; the caller
// keeps ownership and keeps the object alive as long as the engine.
void provide(QQmlEngine *engine, QObject *object, const QMetaObject &type);

// The engine's object of `type`: the provided one, else the one made by
// `make` on first request (null `make`: none, and null is answered).
QObject *resolve(QQmlEngine *engine, const QMetaObject &type, const std::function<QObject *()> &make);

// The engine as the parent of what is made for it.
QObject *asParent(QQmlEngine *engine);

} // namespace QmlSingletons

template <class T>
void provideQmlSingleton(QQmlEngine *engine, T *object)
{
    QmlSingletons::provide(engine, object, T::staticMetaObject);
}

// For create(): the provided object, else one made by `make` for this engine.
template <class T, class Make>
T *qmlSingletonFor(QQmlEngine *engine, Make make)
{
    return static_cast<T *>(QmlSingletons::resolve(engine, T::staticMetaObject, [&]() -> QObject * { return make(); }));
}

// The base of a singleton the composition root fills (a screen's
// `*Services`, whose members say what the screen is made with): it is made
// with its parent, and its create() answers the provided object, else an
// empty one made for the engine (tests and previews). The class says
// `using QmlServices::QmlServices;`, QML_ELEMENT and QML_SINGLETON.
template <class Self>
class QmlServices : public QObject {
public:
    explicit QmlServices(QObject *parent) : QObject(parent) {}

    static Self *create(QQmlEngine *engine, QJSEngine *)
    {
        return qmlSingletonFor<Self>(engine, [engine] { return new Self(QmlSingletons::asParent(engine)); });
    }
};

// The engine's object of QML singleton T, made through T::create() when the
// engine has none yet; null without an engine.
template <class T>
T *qmlSingleton(QQmlEngine *engine)
{
    if (!engine)
        return nullptr;
    return static_cast<T *>(QmlSingletons::resolve(engine, T::staticMetaObject,
                                                   [engine]() -> QObject * { return T::create(engine, nullptr); }));
}

} // namespace tarvo
