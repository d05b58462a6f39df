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

// The keys marked per profile, and three retired keys that only the carry-over
// of values stored before scoping still moves.
const QSet<QString> &scopedPreferenceKeys()
{
    static const QSet<QString> keys = [] {
        QSet<QString> out;
        // By the key texts: the declarations whose default depends on the
        // form factor are not created before they are used.
        for (const PreferenceInfo &info : allPreferenceDeclarations()) {
            if (info.scoped)
                out.insert(info.key());
        }
        out.insert(QStringLiteral("live_tv_last_channel_id"));
        out.insert(QStringLiteral("pref_show_clock"));
        out.insert(QStringLiteral("subtitles_default_to_none"));
        return out;
    }();
    return keys;
}

} // namespace tarvo
