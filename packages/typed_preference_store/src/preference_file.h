#pragma once

#include "typed_preference_store/preference_store.h"

#include <QHash>

namespace tarvo {

struct LoadedPreferences {
    QHash<QString, PreferenceValue> values;
    QString warning;
    bool unreadable = false; // there, but not read: never to be replaced
    bool reset = false;      // not the store's JSON: set aside, started empty
};

// The file's bytes; nullopt when there is none; an error text when it is
// there but cannot be read (not a file, permissions, an I/O error).
std::optional<QByteArray> readPreferenceFileBytes(const QString &path, QString *error);
// Reads the store's file; a missing file is an empty store. Safe to run on a
// worker thread.
// A damaged file is set aside (".corrupt") unless setAside is false.
LoadedPreferences loadPreferenceFile(const QString &path, const PreferenceStore::FileReader &reader,
                                     bool setAside = true);
// The file's bytes: one JSON object, each value in its own kind
// (integers without and real numbers with a fraction or exponent).
QByteArray encodePreferenceValues(const QHash<QString, PreferenceValue> &values);
LoadedPreferences decodePreferenceValues(const QByteArray &bytes);
// The same through nlohmann's event parser alone, which decodePreferenceValues
// falls back on for files out of the ordinary.
LoadedPreferences decodePreferenceValuesWithEventParser(const QByteArray &bytes);
// Replaces the file atomically; answers an error text, empty on success. Safe to
// run on a worker thread.
QString writePreferenceFile(const QString &path, const QByteArray &bytes);

} // namespace tarvo
