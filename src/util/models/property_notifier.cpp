/*
 * Keeps two parallel lists, property indexes and their last seen values, filled by start() and
 * compared by publish(). Until start() has run the lists are empty and publish() emits nothing.
 */
#include "util/models/property_notifier.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>
#include <QObject>

namespace tarvo {

void PropertyNotifier::start()
{
    m_properties.clear();
    m_values.clear();
    const QMetaObject *meta = m_owner->metaObject();
    // propertyOffset() skips inherited properties: if the bases hold 3, the class's own begin at
    // index 3.
    for (int i = (m_from ? m_from : meta)->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.hasNotifySignal() || property.isConstant())
            continue;
        m_properties.append(i);
        m_values.append(property.read(m_owner));
    }
}

void PropertyNotifier::publish()
{
    const QMetaObject *meta = m_owner->metaObject();
    QList<int> signalsToEmit;
    for (qsizetype i = 0; i < m_properties.size(); ++i) {
        const QMetaProperty property = meta->property(m_properties.at(i));
        QVariant value = property.read(m_owner);
        // The type is compared too, because QVariant can call values of different numeric types
        // equal, such as int 1 and double 1.0.
        if (value == m_values.at(i) && value.typeId() == m_values.at(i).typeId())
            continue;
        m_values[i] = std::move(value);
        const int signal = property.notifySignalIndex();
        if (!signalsToEmit.contains(signal))
            signalsToEmit.append(signal);
    }
    // Values are all stored before any signal runs, so a slot that publishes
    // again sees them as they are.
    for (int signal : std::as_const(signalsToEmit))
        meta->method(signal).invoke(m_owner, Qt::DirectConnection);
}

} // namespace tarvo
