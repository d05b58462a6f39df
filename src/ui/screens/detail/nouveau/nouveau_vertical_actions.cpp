/*
 * Hands Up and Down to the owner's QML functions and reads the answer as a flag; other keys get no
 * answer, which leaves them to the caller.
 */
#include "ui/screens/detail/nouveau/nouveau_vertical_actions.h"

#include "util/focus/dpad_keys.h"

#include <QDebug>

namespace tarvo {

std::optional<bool> NouveauVerticalActionsItem::callVerticalAction(int key) const
{
    if (DpadKeys::isUpKey(key))
        return callFlagAction(m_up);
    if (DpadKeys::isDownKey(key))
        return callFlagAction(m_down);
    return std::nullopt;
}

bool callFlagAction(const QJSValue &action)
{
    // An action that was not set counts as a focus that stayed.
    if (!action.isCallable())
        return false;
    const QJSValue result = QJSValue(action).call();
    if (result.isError()) {
        qWarning().noquote() << result.toString();
        return false;
    }
    return result.toBool();
}

} // namespace tarvo
