/*
 * Cuts text at grapheme boundaries and tells emoji clusters from the rest. Runs and cluster lists
 * share one walker, forEachCluster, while initials looks for the first boundary of each word
 * itself. The font list for emoji runs is asked of the system once and then kept.
 */
#include "ui/components/achievements/emoji_text.h"

#include <QFontDatabase>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace tarvo::emoji_text {

namespace {

bool emojiCodePoint(char32_t c)
{
    return c == 0xFE0F || c == 0x20E3 || c == 0x200D || (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2300 && c <= 0x23FF)
        || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2B00 && c <= 0x2BFF);
}

template <typename Fn>
void forEachCluster(const QString &text, Fn &&fn)
{
    if (text.isEmpty())
        return;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (true) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        if (next > start)
            fn(QStringView(text).mid(start, next - start));
        start = next;
    }
    if (start < text.size())
        fn(QStringView(text).mid(start));
}

} // namespace

bool isEmoji(QStringView cluster)
{
    // Whole code points are compared, as most emoji are surrogate pairs in UTF-16. One match is
    // enough: the digit 1 alone is text, but followed by U+FE0F and U+20E3 it is an emoji.
    for (const char32_t c : cluster.toUcs4()) {
        if (emojiCodePoint(c))
            return true;
    }
    return false;
}

std::vector<Span> spans(const QString &text)
{
    std::vector<Span> out;
    QString pending;
    bool runIsEmoji = false;
    auto flush = [&] {
        if (pending.isEmpty())
            return;
        out.push_back({pending, runIsEmoji});
        pending.clear();
    };
    forEachCluster(text, [&](QStringView cluster) {
        const bool emoji = isEmoji(cluster);
        // A change of kind closes the run before it: "Hi 😀😀!" gives "Hi ", "😀😀" and "!". When the
        // text starts with an emoji, the flush finds nothing pending and adds no empty run.
        if (emoji != runIsEmoji)
            flush();
        runIsEmoji = emoji;
        pending.append(cluster);
    });
    flush();
    return out;
}

QStringList graphemes(const QString &text)
{
    QStringList out;
    forEachCluster(text, [&](QStringView cluster) { out.append(cluster.toString()); });
    return out;
}

QString initials(const QString &name)
{
    const QStringList parts = name.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QStringLiteral("?");
    QString out;
    for (qsizetype i = 0; i < std::min<qsizetype>(2, parts.size()); ++i) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, parts.at(i));
        const qsizetype end = finder.toNextBoundary();
        // For "ada king lovelace" this takes "a" and "k", giving "AK"; a first letter with
        // combining marks stays whole.
        out += parts.at(i).left(end > 0 ? end : parts.at(i).size());
    }
    return out.toUpper();
}

QStringList emojiFamilies()
{
    return {QStringLiteral("Segoe UI Emoji"), QStringLiteral("Apple Color Emoji"), QStringLiteral("Segoe UI Emoji"),
            QStringLiteral("Noto Color Emoji")};
}

QStringList installedEmojiFamilies()
{
    static const QStringList families = [] {
        const QStringList installed = QFontDatabase::families();
        QStringList out;
        for (const QString &f : emojiFamilies()) {
            // Matched without regard to case but kept in the spelling of emojiFamilies; a family
            // listed twice is added once.
            if (installed.contains(f, Qt::CaseInsensitive) && !out.contains(f))
                out.append(f);
        }
        return out.isEmpty() ? QStringList{emojiFamilies().constLast()} : out;
    }();
    return families;
}

} // namespace tarvo::emoji_text
