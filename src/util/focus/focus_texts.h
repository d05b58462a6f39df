#pragma once

#include <QString>

namespace tarvo {

// Catalogue texts of the focus widgets. Each text is asked for by its
// catalogue key with the English text, which stands in for a key the
// catalogue does not hold.
class FocusTexts {
public:
    static QString text(const char *key, const char *english);
};

} // namespace tarvo
