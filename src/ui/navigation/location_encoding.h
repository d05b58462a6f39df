#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace tarvo::locations {

// Every byte percent-encoded except ASCII letters, digits and - _ . ! ~ * ' ( ).
QString componentEncode(const QString &value);

// Every byte percent-encoded except ASCII letters, digits and - . _ ~; a space becomes "+".
QString queryEncode(const QString &value);

// Encoding of a URI path: keeps the unreserved and sub-delimiter characters, ':', '@' and '/'.
QString pathEncode(const QString &value);

// Undoes percent-encoding; with plusIsSpace a "+" is read as a space (query texts).
QString decode(const QString &value, bool plusIsSpace = false);

// path + "?" + key=value pairs (keys and values query-encoded, in the given
// order); an absent or empty value leaves the bare key. No "?" when there are
// no pairs.
using QueryPairs = std::vector<std::pair<QString, std::optional<QString>>>;
QString withUriQuery(const QString &path, const QueryPairs &pairs);

// A location text split into its parts; the fragment is dropped.
struct SplitLocation {
    QString path;   // still percent-encoded
    QString query;  // raw query text without "?" (empty when none)
    bool hasQuery = false;
};
SplitLocation splitLocation(const QString &location);

// The path of a location without query and fragment, normalised: a leading
// "/" is added and a trailing "/" removed (except for the root).
QString normalisedPath(const QString &location);

// Decoded query parameters in order of appearance; a key seen twice keeps its
// last value.
std::vector<std::pair<QString, QString>> parseQuery(const QString &query);

} // namespace tarvo::locations
