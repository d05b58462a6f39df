#pragma once

#include <QString>

// The fixed English texts of the classic album, person, artist, book and
// author pages (the catalogue's texts are read through AppLocalizations).
namespace tarvo::ClassicPageTexts {

// Dates on a person page name their month in English, in every language.
inline QString monthName(int month)
{
    static const char *const names[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
    return month >= 1 && month <= 12 ? QString::fromLatin1(names[month - 1]) : QString();
}
// The noun of the download texts, the same in every language.
inline QString tracksNoun() { return QStringLiteral("tracks"); }
inline QString chaptersNoun() { return QStringLiteral("chapters"); }

} // namespace tarvo::ClassicPageTexts
