#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace tarvo {

// A page's text argument; none when it is missing, null or empty.
inline std::optional<QString> routeTextArg(const QVariantMap &args, const QString &key)
{
    const QVariant value = args.value(key);
    if (!value.isValid() || value.isNull() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

} // namespace tarvo
