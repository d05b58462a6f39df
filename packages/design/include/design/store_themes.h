// Store themes shipped inside the application.
#pragma once

#include <QStringList>

namespace tarvo {

class ThemeRegistry;

// Ids of the bundled store themes, read from ":/assets/themes/<id>.json".
const QStringList &bundledStoreThemeIds();
QString bundledStoreThemePath(const QString &id);

// Reads and registers every bundled store theme. A document that does not parse, or whose
// id is reserved, is logged and skipped; the others are still registered. Returns the ids
// that were registered.
QStringList registerBundledStoreThemes(ThemeRegistry &registry);

} // namespace tarvo
