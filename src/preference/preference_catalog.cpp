#include "preference/preference_catalog.h"

#include <QHash>

namespace tarvo {

const PreferenceInfo *findPreferenceDeclaration(const QString &key)
{
    static const QHash<QString, const PreferenceInfo *> byKey = [] {
        QHash<QString, const PreferenceInfo *> out;
        for (const PreferenceInfo &info : allPreferenceDeclarations())
            out.insert(info.key(), &info);
        return out;
    }();
    return byKey.value(key, nullptr);
}

} // namespace tarvo
