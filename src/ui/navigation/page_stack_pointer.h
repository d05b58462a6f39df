#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

// Lets the pointer reach a page stack's pages while a transition runs. The
// stack's own filter swallows every press while it is busy, so a click on a
// page still arriving did nothing; the page that arrives takes it at once
// instead. The page that leaves blocks presses itself (PageHost), so that a
// page on its way out is never pressed.
//   StackView { id: stack; PageStackPointer { stack: stack } }
class PageStackPointer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *stack READ stack WRITE setStack NOTIFY stackChanged)

public:
    explicit PageStackPointer(QObject *parent = nullptr) : QObject(parent) {}

    QQuickItem *stack() const { return m_stack; }
    void setStack(QQuickItem *stack);

signals:
    void stackChanged();

private:
    // After each change of the stack's busy state, which turns the stack's
    // filter of its children's presses on again.
    Q_SLOT void letPressesThrough();

    QPointer<QQuickItem> m_stack;
    QMetaObject::Connection m_busy;
};

} // namespace tarvo
