/*
 * Looks the busy signal up by name, as QQuickItem declares none, and clears the stack's child
 * filter again on each emission.
 */
#include "ui/navigation/page_stack_pointer.h"

#include <QMetaMethod>

namespace tarvo {

void PageStackPointer::setStack(QQuickItem *stack)
{
    if (stack == m_stack)
        return;
    disconnect(m_busy);
    m_stack = stack;
    if (stack) {
        const QMetaObject *type = stack->metaObject();
        const int busy = type->indexOfSignal("busyChanged()");
        if (busy >= 0)
            m_busy = connect(stack, type->method(busy), this,
                             metaObject()->method(metaObject()->indexOfSlot("letPressesThrough()")));
        // The connection only reports later changes; a filter already on must be cleared now.
        letPressesThrough();
    }
    emit stackChanged();
}

void PageStackPointer::letPressesThrough()
{
    if (m_stack)
        m_stack->setFiltersChildMouseEvents(false);
}

} // namespace tarvo
