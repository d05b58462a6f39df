/*
 * Turns an action into its entry key by lowering the first letter of the enumerator's name.
 */
#include "ui/screens/detail/detail_action.h"

#include <QMetaEnum>

namespace tarvo::DetailActions {

QString keyOf(Action action)
{
    QString key = QString::fromLatin1(QMetaEnum::fromType<Action>().valueToKey(int(action)));
    // A value outside the enum gives an empty name, which has no first letter to change.
    if (!key.isEmpty())
        key[0] = key[0].toLower();
    return key;
}

} // namespace tarvo::DetailActions
