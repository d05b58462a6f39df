/*
 * Watches an object's signals, runs a script function on each one and recreates a delegate item
 * when the function's result differs from the last. The setters and reconnect arrange the signal
 * connections, all of which end in onNotified; that calls select, compares and, on a difference,
 * calls rebuild. Nothing is evaluated or built until componentComplete, so properties can be set
 * in any order during creation.
 */
#include "selector_builder.h"

#include <QMetaMethod>
#include <QQmlComponent>
#include <QQmlContext>

namespace tarvo {

SelectorBuilder::SelectorBuilder(QQuickItem *parent)
    : QQuickItem(parent)
{
}

SelectorBuilder::~SelectorBuilder()
{
    // Cutting the connections while the members still exist keeps a late signal from reaching
    // onNotified during base-class teardown.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
}

void SelectorBuilder::setObservable(QObject *observable)
{
    if (observable == m_observable)
        return;
    m_observable = observable;
    reconnect();
    emit observableChanged();
    onNotified();
}

void SelectorBuilder::setSignalName(const QString &name)
{
    if (name == m_signalName)
        return;
    m_signalName = name;
    // Only the wiring changes here; the selector runs again at the next signal.
    reconnect();
    emit observableChanged();
}

void SelectorBuilder::setSelector(const QJSValue &selector)
{
    m_selector = selector;
    emit selectorChanged();
    onNotified();
}

void SelectorBuilder::setDelegate(QQmlComponent *delegate)
{
    if (delegate == m_delegate)
        return;
    m_delegate = delegate;
    emit delegateChanged();
    if (isComponentComplete())
        rebuild();
}

void SelectorBuilder::reconnect()
{
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    if (!m_observable)
        return;
    const QMetaObject *mo = m_observable->metaObject();
    // The slot is found by its text signature, so renaming onNotified or giving it parameters must
    // be matched here.
    const int slot = metaObject()->indexOfSlot("onNotified()");
    const QMetaMethod target = metaObject()->method(slot);
    for (int i = 0; i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        // Comparing names alone accepts every overload, and a slot without arguments can be
        // connected to any of them.
        if (m.methodType() == QMetaMethod::Signal && QString::fromLatin1(m.name()) == m_signalName)
            m_connections.append(connect(m_observable, m, this, target));
    }
    if (!m_connections.isEmpty())
        return;
    // With no signal of that name, every property notify signal is used. Properties sharing one
    // signal connect it repeatedly, and the value comparison in onNotified absorbs the extra
    // calls.
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (p.hasNotifySignal())
            m_connections.append(connect(m_observable, p.notifySignal(), this, target));
    }
}

QVariant SelectorBuilder::select()
{
    if (!m_selector.isCallable())
        return {};
    // The function gets no arguments, so it has to reach the observed object through its own
    // scope.
    QJSValue result = m_selector.call();
    return result.toVariant();
}

void SelectorBuilder::onNotified()
{
    if (!isComponentComplete())
        return;
    const QVariant next = select();
    // Without m_hasValue, a first result that is undefined would equal the initial m_value and the
    // delegate would never be built.
    if (m_hasValue && next == m_value)
        return;
    m_hasValue = true;
    m_value = next;
    emit valueChanged();
    rebuild();
}

void SelectorBuilder::rebuild()
{
    if (m_item) {
        // Unparenting hides the old item at once, while deleteLater lets a signal handler still
        // running inside it finish.
        m_item->setParentItem(nullptr);
        m_item->deleteLater();
        m_item = nullptr;
    }
    if (m_delegate) {
        QQmlContext *context = m_delegate->creationContext() ? m_delegate->creationContext() : qmlContext(this);
        // The value is handed over once at creation and is not bound; a later value reaches the
        // delegate through a new item.
        QObject *obj = m_delegate->createWithInitialProperties({{QStringLiteral("value"), m_value}}, context);
        m_item = qobject_cast<QQuickItem *>(obj);
        if (m_item) {
            m_item->setParentItem(this);
            m_item->setSize(size());
            // If this item has no explicit size, this can resize it, and geometryChange then
            // passes the new size on to the content.
            setImplicitSize(m_item->implicitWidth(), m_item->implicitHeight());
        } else {
            // A delegate whose root is not a QQuickItem cannot be shown, so the object is
            // discarded and contentItem stays null.
            delete obj;
        }
    }
    ++m_buildCount;
    emit contentItemChanged();
}

void SelectorBuilder::componentComplete()
{
    QQuickItem::componentComplete();
    onNotified();
}

void SelectorBuilder::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (m_item)
        m_item->setSize(newGeometry.size());
}

} // namespace tarvo
