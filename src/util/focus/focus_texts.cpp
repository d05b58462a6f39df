/*
 * Looks a text up by key in the current localization, falling back to the caller's English.
 */
#include "util/focus/focus_texts.h"

#include "l10n/app_localizations.h"

namespace tarvo {

QString FocusTexts::text(const char *key, const char *english)
{
    const QString fallback = QString::fromUtf8(english);
    const int id = AppLocalizations::messageId(QString::fromLatin1(key));
    if (id < 0)
        return fallback;
    const QString translated = currentAppLocalizations().formatById(id, {});
    // An empty translation counts as missing too.
    return translated.isEmpty() ? fallback : translated;
}

} // namespace tarvo
