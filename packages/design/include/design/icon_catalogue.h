// The standard (material-style) icon set, its Apple-like substitute glyphs and the
// settings tile colours of the Apple idioms. Glyphs are SVG paths in a 24 x 24 box.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

namespace tarvo::IconCatalogue {

struct Glyph
{
    QString path;
    bool stroked = false; // outline glyphs are stroked, the others filled
};

bool contains(const QString &icon);
QStringList names();
Glyph materialGlyph(const QString &icon);
// Substitute glyph name of an icon, or the icon itself when it has none.
QString cupertinoGlyphFor(const QString &icon);
Glyph glyph(const QString &glyphName);
// Name of the native symbol of an icon, empty when it has none.
QString sfSymbolNameFor(const QString &icon);
int codePoint(const QString &icon);
QColor appleSettingsIconColor(const QString &icon);

} // namespace tarvo::IconCatalogue
