#pragma once

// The icons of the achievements plugin's names (badges, ranks, quests,
// cosmetics, power-ups, unlock notices): one constant table from the
// plugin's icon name to an icon of the Material icon font, a name missing
// from it giving the trophy. One name, "crown", has no Material glyph and
// draws the crown of the Material Design Icons font.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tarvo::achievement_icons {

// The icon key of a plugin icon name: trimmed and lower-cased, looked up in
// the table; "emoji_events" (the trophy) when it is missing.
QString iconKey(const QString &name);
// The table's names, in their (alphabetical) order.
QStringList tableNames();
// The key "crown" stands for the crown of the second font.
inline constexpr char32_t kCrownCodePoint = 0xF1A5;

// What to draw for a key: the character and its font's family. A key that is
// no table target is drawn from the Material font by its own name (an empty
// text when the font lacks it).
struct Glyph {
    QString text;
    QString family;
};
Glyph glyphOf(const QString &key);
// The family of the font that holds the crown, empty when it cannot be loaded.
QString crownFontFamily();

} // namespace tarvo::achievement_icons

namespace tarvo {

// The table for QML: `AchievementIcons.key(name)` for a plugin name, and the
// glyph's text and family for a key.
class AchievementIcons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE static QString key(const QString &name) { return achievement_icons::iconKey(name); }
    Q_INVOKABLE static QString glyphText(const QString &key) { return achievement_icons::glyphOf(key).text; }
    Q_INVOKABLE static QString glyphFamily(const QString &key) { return achievement_icons::glyphOf(key).family; }
};

} // namespace tarvo
