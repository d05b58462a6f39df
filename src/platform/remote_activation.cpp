/*
 * Recognises select, enter and return, and runs an action on the first press of a hold.
 */
#include "platform/remote_activation.h"

#include <QKeyEvent>

namespace tarvo {

bool isRemoteActivation(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Select:
    case Qt::Key_Enter:
    case Qt::Key_Return:
        return true;
    default:
        return false;
    }
}

bool handleRemoteActivation(const QKeyEvent &event, const std::function<void()> &action)
{
    if (!isRemoteActivation(event) || event.type() != QEvent::KeyPress)
        return false;
    // A repeat counts as handled, so holding the key does not pass it on to others.
    if (event.isAutoRepeat())
        return true;
    if (action)
        action();
    return true;
}

} // namespace tarvo
