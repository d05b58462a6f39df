#pragma once

#include <typed_preference_store/preference.h>

#include <QList>
#include <QSet>

namespace tarvo {

// What generic code (settings search, plugin sync, QML) needs to know of a
// declaration without its C++ type.
struct PreferenceInfo {
    const char *name = nullptr; // the static name, "subtitleMode"
    const char *keyText = nullptr; // its key, "pref_subtitle_mode"
    const PreferenceBase &(*declaration)() = nullptr;
    PreferenceKind kind = PreferenceKind::String;
    bool scoped = false; // kept per server and user
    // Enum declarations only.
    const char *enumTypeName = nullptr;
    const char *const *enumNames = nullptr;
    int enumCount = 0;
    int (*enumDefaultIndex)() = nullptr;

    QString key() const { return QString::fromLatin1(keyText); }
};

// All declarations in table order.
const QList<PreferenceInfo> &allPreferenceDeclarations();
const PreferenceInfo *findPreferenceDeclaration(const QString &key);
// The keys kept per profile.
const QSet<QString> &scopedPreferenceKeys();

} // namespace tarvo
