#pragma once

#include <QString>

#include <functional>

namespace tarvo {

// Catalogue texts of the focus widgets. Each text is asked for by its
// catalogue key with the English text; until the application installs the
// localisation catalogue here, the English text is used.
class FocusTexts {
public:
    using Lookup = std::function<QString(const QString &key, const QString &english)>;
    static QString text(const char *key, const char *english);
    static void setLookup(Lookup lookup);
};

} // namespace tarvo
