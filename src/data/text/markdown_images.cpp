#include "data/text/markdown_images.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

namespace tarvo {

namespace {

// Index just past the bracket that closes the one at open (backslash escapes
// and nested brackets counted), or -1.
qsizetype closingBracket(const QString &text, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('['))
            ++depth;
        else if (c == QLatin1Char(']') && --depth == 0)
            return i + 1;
    }
    return -1;
}

// Index just past the parenthesis that closes the one at open, or -1.
qsizetype closingParenthesis(const QString &text, qsizetype open)
{
    int depth = 0;
    bool inAngle = false;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('<') && !inAngle)
            inAngle = true;
        else if (c == QLatin1Char('>') && inAngle)
            inAngle = false;
        else if (inAngle)
            continue;
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && --depth == 0)
            return i + 1;
    }
    return -1;
}

// A line that defines a link reference ("   [label]: destination ...").
bool isReferenceDefinition(const QString &line)
{
    qsizetype i = 0;
    while (i < line.size() && i < 4 && line.at(i) == QLatin1Char(' '))
        ++i;
    if (i > 3 || i >= line.size() || line.at(i) != QLatin1Char('['))
        return false;
    const qsizetype end = closingBracket(line, i);
    return end > 0 && end < line.size() && line.at(end) == QLatin1Char(':');
}

// Drops raw HTML tags ("<img ...>", "<picture>", any "<letter...>" or
// "</letter...>"); autolinks ("<https://...>") stay.
QString withoutHtmlTags(const QString &line)
{
    QString out;
    out.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('\\') && i + 1 < line.size()) {
            out += c;
            out += line.at(++i);
            continue;
        }
        if (c == QLatin1Char('<') && i + 1 < line.size()) {
            qsizetype j = i + 1;
            if (line.at(j) == QLatin1Char('/') || line.at(j) == QLatin1Char('!') || line.at(j) == QLatin1Char('?'))
                ++j;
            const qsizetype close = line.indexOf(QLatin1Char('>'), j);
            const QString inside = close > 0 ? line.mid(j, close - j) : QString();
            const bool autolink = inside.contains(QLatin1Char(':')) && !inside.contains(QLatin1Char(' '));
            if (j < line.size() && line.at(j).isLetter() && close > 0 && !autolink) {
                i = close;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Replaces each image by its alt text, whatever follows its brackets.
QString withoutImageSpans(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        if (c != QLatin1Char('!') || i + 1 >= text.size() || text.at(i + 1) != QLatin1Char('[')) {
            out += c;
            continue;
        }
        const qsizetype altEnd = closingBracket(text, i + 1);
        if (altEnd < 0) { // no image: the "!" is kept, escaped, so that nothing after makes one
            out += QStringLiteral("\\!");
            continue;
        }
        // The alt text once more through the filter (an image in the alt text).
        out += withoutImageSpans(text.mid(i + 2, altEnd - i - 3));
        qsizetype next = altEnd;
        if (next < text.size() && text.at(next) == QLatin1Char('(')) {
            const qsizetype end = closingParenthesis(text, next);
            next = end > 0 ? end : text.size();
        } else if (next < text.size() && text.at(next) == QLatin1Char('[')) {
            const qsizetype end = closingBracket(text, next);
            next = end > 0 ? end : next;
        }
        i = next - 1;
    }
    return out;
}

// Every character Markdown gives a meaning to, escaped: the text shows as written.
QString escapedMarkdown(const QString &text)
{
    static const QString marks = QStringLiteral("\\`*_{}[]()<>#+-.!|~&:");
    QString out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        if (marks.contains(c))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

} // namespace

bool markdownHasImages(const QString &markdown)
{
    QTextDocument document;
    document.setMarkdown(markdown);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                return true;
    }
    return false;
}

QString markdownWithoutImages(const QString &markdown)
{
    QStringList kept;
    bool inFence = false;
    for (const QString &line : markdown.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("```")) || trimmed.startsWith(QLatin1String("~~~")))
            inFence = !inFence;
        if (inFence || trimmed.startsWith(QLatin1String("```")) || trimmed.startsWith(QLatin1String("~~~"))) {
            kept << line; // code shows as written
            continue;
        }
        if (isReferenceDefinition(line))
            continue;
        kept << withoutHtmlTags(line);
    }
    const QString filtered = withoutImageSpans(kept.join(QLatin1Char('\n')));
    if (markdownHasImages(filtered))
        return escapedMarkdown(markdown);
    return filtered;
}

} // namespace tarvo
