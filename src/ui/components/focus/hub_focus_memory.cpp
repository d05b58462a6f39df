#include "ui/components/focus/hub_focus_memory.h"

#include <QHash>

#include <algorithm>

namespace tarvo {

namespace {
QHash<QString, int> &memory()
{
    static QHash<QString, int> map;
    return map;
}
} // namespace

int HubFocusMemory::getForHub(const QString &hubKey, int count)
{
    if (count < 1)
        return 0;
    return std::clamp(memory().value(hubKey, 0), 0, count - 1);
}

void HubFocusMemory::set(const QString &hubKey, int index)
{
    if (index >= 0)
        memory().insert(hubKey, index);
}

std::optional<int> HubFocusMemory::peek(const QString &hubKey)
{
    const auto it = memory().constFind(hubKey);
    if (it == memory().cend())
        return std::nullopt;
    return *it;
}

void HubFocusMemory::forgetPrefix(const QString &prefix)
{
    if (prefix.isEmpty())
        return;
    memory().removeIf([&prefix](const QHash<QString, int>::iterator &it) { return it.key().startsWith(prefix); });
}

} // namespace tarvo
