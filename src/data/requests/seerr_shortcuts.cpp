#include "data/requests/seerr_shortcuts.h"

#include "l10n/app_localizations.h"

#include <QSet>

#include <algorithm>
#include <initializer_list>

namespace tarvo {

QString seerrShortcutName(SeerrShortcut shortcut)
{
    switch (shortcut) {
    case SeerrShortcut::discover: return QStringLiteral("discover");
    case SeerrShortcut::movies: return QStringLiteral("movies");
    case SeerrShortcut::series: return QStringLiteral("series");
    case SeerrShortcut::requests: return QStringLiteral("requests");
    case SeerrShortcut::issues: return QStringLiteral("issues");
    }
    return {};
}

std::optional<SeerrShortcut> seerrShortcutFromName(const QString &name)
{
    for (SeerrShortcut s : {SeerrShortcut::discover, SeerrShortcut::movies, SeerrShortcut::series,
                            SeerrShortcut::requests, SeerrShortcut::issues})
        if (seerrShortcutName(s) == name)
            return s;
    return std::nullopt;
}

QString seerrShortcutLabel(SeerrShortcut shortcut, const AppLocalizations &l10n)
{
    switch (shortcut) {
    case SeerrShortcut::discover: return l10n.discover();
    case SeerrShortcut::movies: return l10n.movies();
    case SeerrShortcut::series: return l10n.series();
    case SeerrShortcut::requests: return l10n.seerrRequestsTitle();
    case SeerrShortcut::issues: return l10n.seerrIssuesTitle();
    }
    return {};
}

std::vector<SeerrShortcut> seerrShortcutsWithoutDiscover()
{
    return {SeerrShortcut::movies, SeerrShortcut::series, SeerrShortcut::requests, SeerrShortcut::issues};
}

std::map<SeerrShortcut, QString> pickShortcutBackdrops(const QStringList &moviePaths,
                                                    const std::vector<SeerrShortcut> &shortcuts,
                                                    const QStringList &seriesPaths)
{
    QSet<QString> used;
    const auto take = [&used](std::initializer_list<const QStringList *> lists) -> std::optional<QString> {
        for (const QStringList *list : lists)
            for (const QString &path : *list)
                if (!used.contains(path)) {
                    used.insert(path);
                    return path;
                }
        return std::nullopt;
    };
    QStringList mixed;
    for (qsizetype i = 0; i < std::max(moviePaths.size(), seriesPaths.size()); ++i) {
        if (i < seriesPaths.size())
            mixed << seriesPaths.at(i);
        if (i < moviePaths.size())
            mixed << moviePaths.at(i);
    }
    std::map<SeerrShortcut, QString> picked;
    for (SeerrShortcut s : shortcuts) {
        std::optional<QString> path;
        if (s == SeerrShortcut::movies)
            path = take({&moviePaths, &seriesPaths});
        else if (s == SeerrShortcut::series)
            path = take({&seriesPaths, &moviePaths});
        if (path)
            picked.emplace(s, *path);
    }
    for (SeerrShortcut s : shortcuts) {
        if (picked.count(s))
            continue;
        if (std::optional<QString> path = take({&mixed}))
            picked.emplace(s, *path);
    }
    return picked;
}

} // namespace tarvo
