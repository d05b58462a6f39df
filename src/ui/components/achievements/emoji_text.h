#pragma once

// Chat text split into runs of emoji and of other user-perceived characters
// (grapheme clusters), so that emoji are drawn with the emoji font; and the
// initials of a name, taken by grapheme too.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace tarvo::emoji_text {

struct Span {
    QString text;
    bool emoji = false;
    bool operator==(const Span &) const = default;
};

// One grapheme cluster is an emoji when any of its code points is U+FE0F,
// U+20E3 or U+200D, or lies in U+1F000-U+1FAFF, U+2300-U+23FF,
// U+2600-U+27BF or U+2B00-U+2BFF.
bool isEmoji(QStringView cluster);
// The text's runs in order; they join back to the text. An empty text has none.
std::vector<Span> spans(const QString &text);
// The text's grapheme clusters.
QStringList graphemes(const QString &text);

// The first grapheme of the first two words, upper-cased; "?" for a blank name.
QString initials(const QString &name);

// The families of the emoji style, in order.
QStringList emojiFamilies();
// Those of them this system has, in that order ("Noto Color Emoji" when it
// has none): a family that is missing would be stood in for by a text font,
// which would draw a keycap's digit or a flag's letters as text.
QStringList installedEmojiFamilies();

} // namespace tarvo::emoji_text
