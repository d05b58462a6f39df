/*
 * Keeps one table per engine, from a class's meta-object address to its object, in a named child
 * of the engine. provide() fills an entry up front; resolve() reads it and runs the factory only
 * on a miss, storing the result for later requests.
 */
#include "qml_singletons/qml_singletons.h"

#include <QHash>
#include <QJSEngine>
#include <QPointer>
#include <QQmlEngine>

namespace tarvo::QmlSingletons {

namespace {

// Lives as a child of its engine, so what it holds ends with the engine.
class Slots : public QObject {
public:
    using QObject::QObject;
    // An object destroyed elsewhere reads as null here, so the next resolve() makes a new one.
    QHash<const QMetaObject *, QPointer<QObject>> objects;
};

Slots *slotsOf(QQmlEngine *engine)
{
    // Slots has no Q_OBJECT, so the type alone would match other QObject children; the name picks
    // the table.
    auto *slots_ = engine->findChild<Slots *>(QStringLiteral("tarvo.qmlSingletons"), Qt::FindDirectChildrenOnly);
    if (!slots_) {
        slots_ = new Slots(engine);
        slots_->setObjectName(QStringLiteral("tarvo.qmlSingletons"));
    }
    return slots_;
}

} // namespace

void provide(QQmlEngine *engine, QObject *object, const QMetaObject &type)
{
    Q_ASSERT(engine && object);
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    slotsOf(engine)->objects.insert(&type, object);
}

QObject *resolve(QQmlEngine *engine, const QMetaObject &type, const std::function<QObject *()> &make)
{
    if (!engine)
        return nullptr;
    Slots *slots_ = slotsOf(engine);
    if (QObject *object = slots_->objects.value(&type))
        return object;
    if (!make)
        return nullptr;
    QObject *made = make();
    if (!made)
        return nullptr;
    // A factory may have resolved the same type through create(); keep the first.
    if (QObject *object = slots_->objects.value(&type)) {
        if (object != made && !made->parent())
            delete made;
        return object;
    }
    if (!made->parent())
        made->setParent(slots_);
    // Keeps the JavaScript garbage collector from deleting an object the table still hands out.
    QJSEngine::setObjectOwnership(made, QJSEngine::CppOwnership);
    slots_->objects.insert(&type, made);
    return made;
}

QObject *asParent(QQmlEngine *engine) { return engine; }

} // namespace tarvo::QmlSingletons
