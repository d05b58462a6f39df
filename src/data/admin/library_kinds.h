#pragma once

// A library's collection type as the administration screens show it: its
// icon (the design system's symbol name) and its localised name.

#include <QString>

#include <optional>

namespace tarvo {

class AppLocalizations;

// Matched lower-cased; absent or unknown: "folder".
QString libraryKindIcon(const std::optional<QString> &collectionType);
// Absent or empty: "Mixed Content"; an unknown type: the type itself.
QString libraryKindLabel(const std::optional<QString> &collectionType, const AppLocalizations &tr);

} // namespace tarvo
