#pragma once

#include <QList>
#include <QVariant>

class QObject;
struct QMetaObject;

namespace tarvo {

// Emits the notify signal of each of its owner's properties whose value moved
// since the last look, and no other. An object whose properties all follow
// from a few inputs calls publish() after any input changed instead of
// tracking by hand which property each input touches; a signal shared by
// several properties is emitted once. start() takes the first look, at the
// end of the owner's constructor (properties are read through the owner's
// meta-object, so not before the owner is complete). It looks at the
// properties the owner's own class declares, or with `from` at those of that
// base class of the owner's and of every class between them.
class PropertyNotifier {
public:
    explicit PropertyNotifier(QObject *owner, const QMetaObject *from = nullptr) : m_owner(owner), m_from(from) {}

    void start();
    void publish();

private:
    QObject *m_owner;
    const QMetaObject *m_from;
    QList<int> m_properties;
    QList<QVariant> m_values;
};

} // namespace tarvo
