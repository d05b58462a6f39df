#include "util/focus/focus_texts.h"

namespace tarvo {

namespace {
FocusTexts::Lookup &lookup()
{
    static FocusTexts::Lookup function;
    return function;
}
} // namespace

QString FocusTexts::text(const char *key, const char *english)
{
    const QString fallback = QString::fromUtf8(english);
    if (!lookup())
        return fallback;
    const QString translated = lookup()(QString::fromLatin1(key), fallback);
    return translated.isEmpty() ? fallback : translated;
}

void FocusTexts::setLookup(Lookup function)
{
    lookup() = std::move(function);
}

} // namespace tarvo
