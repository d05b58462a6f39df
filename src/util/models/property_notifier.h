#pragma once

#include <QList>
#include <QVariant>

class QObject;

namespace tarvo {

// Emits the notify signal of each of its owner's properties whose value moved
// since the last look, and no other. An object whose properties all follow
// from a few inputs calls publish() after any input changed instead of
// tracking by hand which property each input touches; a signal shared by
// several properties is emitted once. start() takes the first look, at the
// end of the owner's constructor (properties are read through the owner's
// meta-object, so not before the owner is complete).
class PropertyNotifier {
public:
    explicit PropertyNotifier(QObject *owner) : m_owner(owner) {}

    void start();
    void publish();

private:
    QObject *m_owner;
    QList<int> m_properties;
    QList<QVariant> m_values;
};

} // namespace tarvo
