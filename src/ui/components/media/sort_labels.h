#pragma once

// The names the screens show for the library's sort orders, in the user's
// language (the preference's own labels stay the English constants).

#include "preference/preference_enum_types.h"

#include <QString>

namespace tarvo {

class AppLocalizations;

// `music`: the name of the runtime and premiere date orders of a music
// library ("Length", "Release Date").
QString librarySortLabel(pref::LibrarySortBy sortBy, const AppLocalizations &l10n, bool music = false);
QString librarySortLabel(pref::LibrarySortBy sortBy, bool music = false);

} // namespace tarvo
