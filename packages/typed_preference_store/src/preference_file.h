#pragma once

#include "typed_preference_store/preference_store.h"

#include <QHash>

namespace tarvo {

struct LoadedPreferences {
    QHash<QString, PreferenceValue> values;
    QString warning;
};

// Reads the store's file; a missing file is an empty store. Safe to run on a
// worker thread.
LoadedPreferences loadPreferenceFile(const QString &path);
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
