#pragma once

// The request service's fixed entry points (discover, films, series, the
// requests and the issues), in the order their tiles show, and which title
// backdrop each tile shows. Their names are stored by home's rows.

#include <map>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tarvo {

class AppLocalizations;

enum class SeerrShortcut { discover, movies, series, requests, issues };

// "discover", "movies", "series", "requests", "issues".
QString seerrShortcutName(SeerrShortcut shortcut);
// The shortcut of exactly that name (case-sensitive); none for any other text.
std::optional<SeerrShortcut> seerrShortcutFromName(const QString &name);
QString seerrShortcutLabel(SeerrShortcut shortcut, const AppLocalizations &l10n);
// Every shortcut but discover, in order: the discover page's own row.
std::vector<SeerrShortcut> seerrShortcutsWithoutDiscover();

// One backdrop path per shortcut, never one path for two: films prefer a film
// picture, series a series picture (each falling back to the other kind), and
// then every shortcut still without one takes from series and film pictures
// taken in turn. A shortcut missing from the result found no path.
std::map<SeerrShortcut, QString> pickShortcutBackdrops(const QStringList &moviePaths,
                                                    const std::vector<SeerrShortcut> &shortcuts,
                                                    const QStringList &seriesPaths);

} // namespace tarvo
