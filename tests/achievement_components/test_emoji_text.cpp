// Chat text split into emoji and other runs by grapheme cluster, and the
// initials of a name.
#include "ui/components/achievements/emoji_picker.h"
#include "ui/components/achievements/emoji_text.h"

#include "compare_eq.h"
#include "test_registry.h"

#include <QRandomGenerator>
#include <QTest>

#include <iterator>

using namespace tarvo;
using emoji_text::Span;

namespace {

// Splits chat text into emoji and text runs and compares the result with lists written by hand,
// then repeats the split on random input where only general rules can be checked. Strings are
// assembled from code points, so invisible joiners and selectors stay readable in the source, and
// spans are flattened to prefixed strings for comparison. The initials and the picker's table are
// checked here as well, since they depend on the same grapheme clusters.
QString u(std::initializer_list<char32_t> points)
{
    QString s;
    // fromUcs4 writes a surrogate pair for a code point above 0xFFFF, so one element may add two
    // QChars.
    for (const char32_t c : points)
        s += QString::fromUcs4(&c, 1);
    return s;
}

// Puts the kind of each span in front of its text, so a single list comparison covers kind, text,
// order and number of spans.
QStringList describe(const std::vector<Span> &spans)
{
    QStringList out;
    for (const Span &s : spans)
        out.append((s.emoji ? QStringLiteral("E:") : QStringLiteral("T:")) + s.text);
    return out;
}

} // namespace

class TestEmojiText : public QObject {
    Q_OBJECT

private slots:
    void spans_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // These four are each one visible emoji made of several code points: a hand with a skin
        // tone, two regional indicators, a digit with a selector and the enclosing keycap, and
        // three people linked by zero-width joiners. Splitting inside any of them would change
        // what is drawn.
        const QString wave = u({0x1F44B, 0x1F3FD});
        const QString flag = u({0x1F1EA, 0x1F1EA});
        const QString keycap = u({'1', 0xFE0F, 0x20E3});
        const QString family = u({0x1F468, 0x200D, 0x1F469, 0x200D, 0x1F467});
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("plain") << QStringLiteral("hello") << QStringList{QStringLiteral("T:hello")};
        QTest::newRow("skin tone between words")
            << QStringLiteral("Hi ") + wave + QStringLiteral(" there")
            << QStringList{QStringLiteral("T:Hi "), QStringLiteral("E:") + wave, QStringLiteral("T: there")};
        QTest::newRow("flag stays one emoji") << QStringLiteral("go ") + flag
                                             << QStringList{QStringLiteral("T:go "), QStringLiteral("E:") + flag};
        QTest::newRow("keycap stays one emoji")
            << keycap + QStringLiteral("st") << QStringList{QStringLiteral("E:") + keycap, QStringLiteral("T:st")};
        // Unicode gives plain digits the Emoji property too, so that property alone must not
        // decide; without the keycap's marks a digit is text.
        QTest::newRow("digit alone is text") << QStringLiteral("1") << QStringList{QStringLiteral("T:1")};
        QTest::newRow("copyright alone is text") << u({0xA9}) << QStringList{QStringLiteral("T:") + u({0xA9})};
        // The variation selector U+FE0F asks for the emoji form, which turns the sign from text
        // into emoji.
        QTest::newRow("copyright with VS16 is emoji")
            << u({0xA9, 0xFE0F}) << QStringList{QStringLiteral("E:") + u({0xA9, 0xFE0F})};
        // Neighbouring emoji are merged into one span, so a span may hold several clusters.
        QTest::newRow("emoji only is one span") << wave + flag + family
                                                << QStringList{QStringLiteral("E:") + wave + flag + family};
        QTest::newRow("zwj family") << family << QStringList{QStringLiteral("E:") + family};
        // The letters keep the tested points apart, since neighbours of one kind would merge.
        // 0x2300 is still emoji and 0x22FF just below it is text, so it joins the d before it.
        QTest::newRow("range bounds") << u({0x2300, 'a', 0x27BF, 'b', 0x2B00, 'c', 0x1FAFF, 'd', 0x22FF})
                                      << QStringList{QStringLiteral("E:") + u({0x2300}), QStringLiteral("T:a"),
                                                     QStringLiteral("E:") + u({0x27BF}), QStringLiteral("T:b"),
                                                     QStringLiteral("E:") + u({0x2B00}), QStringLiteral("T:c"),
                                                     QStringLiteral("E:") + u({0x1FAFF}),
                                                     QStringLiteral("T:d") + u({0x22FF})};
        // Holds an e with a combining accent and a precomposed é; both spellings are text and form
        // one span.
        QTest::newRow("accented letter stays text") << QStringLiteral("e\u0301t\u00e9") << QStringList{QStringLiteral("T:e\u0301t\u00e9")};
    }
    void spans()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        TARVO_COMPARE_EQ(describe(emoji_text::spans(text)), expected);
    }

    // Random mixes of letters, marks, emoji pieces, joiners, selectors and
    // lone surrogates: the spans join back to the input, never hold an empty
    // text, and alternate between emoji and not.
    void spansJoinBackToTheInput()
    {
        const char32_t pieces[] = {'a', ' ', '1', '#', 0x301, 0xE9, 0xA9, 0xFE0F, 0xFE0E, 0x20E3, 0x200D, 0x1F44B,
                                   0x1F3FD, 0x1F1EA, 0x1F1F8, 0x2764, 0x2B50, 0x1F600, 0x4E2D, 0x05D0, 0x0627, 0xE0067};
        // The fixed seed repeats the same 3000 texts on every run, so a failure can be reproduced.
        QRandomGenerator random(20261231);
        for (int round = 0; round < 3000; ++round) {
            QString text;
            // The upper bound is exclusive: lengths run from 0 to 13, and 0 covers the empty text.
            const int length = int(random.bounded(0, 14));
            for (int i = 0; i < length; ++i) {
                // The 22 pieces take picks 0 to 21, and the two extra values 22 and 23 stand for
                // the lone surrogates. A high one directly followed by a low one forms a valid
                // pair, U+1F44B.
                const quint32 pick = random.bounded(quint32(std::size(pieces) + 2));
                if (pick == std::size(pieces))
                    text += QChar(0xD83D); // a lone high surrogate
                else if (pick == std::size(pieces) + 1)
                    text += QChar(0xDC4B); // a lone low surrogate
                else
                    text += QString::fromUcs4(&pieces[pick], 1);
            }
            const std::vector<Span> spans = emoji_text::spans(text);
            QString joined;
            for (size_t i = 0; i < spans.size(); ++i) {
                QVERIFY2(!spans[i].text.isEmpty(), qPrintable(text));
                // Two neighbours of the same kind would mean that a run was cut without need.
                if (i > 0)
                    QVERIFY2(spans[i].emoji != spans[i - 1].emoji, qPrintable(text));
                joined += spans[i].text;
            }
            QCOMPARE(joined, text);
            QCOMPARE(emoji_text::graphemes(text).join(QString()), text);
        }
    }

    // Initials are the first grapheme cluster of the first two words, in capitals. Taking clusters
    // rather than QChars keeps an accent, a skin tone or a flag whole, and a name without words
    // gives a question mark.
    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // Repeated blanks yield no empty words, and the third word is left out.
        QTest::newRow("three words, extra spaces") << QStringLiteral("  mira   van  kask ") << QStringLiteral("MV");
        QTest::newRow("accented small letter") << QStringLiteral("\u00e9lise") << QStringLiteral("\u00c9");
        QTest::newRow("combining accent stays whole") << QStringLiteral("e\u0301va noor") << QStringLiteral("E\u0301N");
        QTest::newRow("empty") << QString() << QStringLiteral("?");
        QTest::newRow("blank") << QStringLiteral(" \t ") << QStringLiteral("?");
        QTest::newRow("emoji first") << u({0x1F44B, 0x1F3FD}) + QStringLiteral(" ann")
                                     << u({0x1F44B, 0x1F3FD}) + QStringLiteral("A");
        QTest::newRow("flag first") << u({0x1F1EA, 0x1F1EA}) << u({0x1F1EA, 0x1F1EA});
    }
    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(emoji_text::initials(name), expected);
    }

    // The picker's table made from Unicode's list at build time: its groups
    // in order without the components, every entry one emoji cluster, and
    // no skin-tone variants.
    void pickerTable()
    {
        const auto &groups = emojiPickerGroups();
        QCOMPARE(groups.size(), size_t(9));
        QCOMPARE(groups.front().name, QStringLiteral("Smileys & Emotion"));
        QCOMPARE(groups.back().name, QStringLiteral("Flags"));
        QCOMPARE(groups.front().emoji.first(), u({0x1F600}));
        QVERIFY(groups.back().emoji.contains(u({0x1F1EA, 0x1F1EA})));
        // The sign is listed with its selector, the form that spans treats as emoji.
        QVERIFY(groups[7].emoji.contains(u({0xA9, 0xFE0F})));
        int total = 0;
        for (const EmojiPickerGroup &g : groups) {
            QVERIFY2(!g.emoji.isEmpty(), qPrintable(g.name));
            for (const QString &e : g.emoji) {
                QCOMPARE(emoji_text::graphemes(e).size(), 1);
                // An entry of a single code point may pass without being classed as emoji; a
                // longer one must come back as exactly one emoji span.
                QVERIFY2((emoji_text::spans(e).size() == 1 && emoji_text::spans(e).front().emoji)
                             || e.toUcs4().size() == 1,
                         qPrintable(e));
                // U+1F3FB to U+1F3FF are the five skin-tone modifiers, and none may occur anywhere
                // inside an entry.
                for (const char32_t c : e.toUcs4())
                    QVERIFY2(c < 0x1F3FB || c > 0x1F3FF, qPrintable(e));
            }
            total += int(g.emoji.size());
        }
        // A lower bound instead of an exact count: it catches a table cut short, yet holds when
        // the list grows.
        QVERIFY2(total > 1500, qPrintable(QString::number(total)));
    }
};

TARVO_TEST_GUILESS_MAIN(TestEmojiText)
#include "test_emoji_text.moc"
