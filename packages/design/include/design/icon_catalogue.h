// Icons are glyphs of the Material icon font the system installs
// (fonts-material-design-icons-iconfont), drawn as text in the theme's colours.
// Names are the font's own (its installed codepoints list) plus a few names of
// this application that stand for one of them.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

namespace tarvo::IconCatalogue {

bool contains(const QString &icon);
// The font's code point of an icon, 0 for an unknown name.
int codePoint(const QString &icon);
// The character to draw, empty for an unknown name.
QString glyphText(const QString &icon);
// The font's family, loading the installed font file on first use (needs a
// QGuiApplication); empty when the file cannot be loaded.
QString fontFamily();
// The names this application gives icons beyond the font's own.
QStringList aliasNames();
QColor appleSettingsIconColor(const QString &icon);

} // namespace tarvo::IconCatalogue
