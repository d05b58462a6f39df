/*
 * Fits a label's text by trial: a changed input is announced and then update tries pixel sizes
 * downward, breaks the text at each and keeps the first that fits. The breaking and fitting
 * functions are static and get the measuring function as an argument, so they depend on no member.
 * The results go out together in one signal, sent only when one of them changed.
 */
#include "ui/components/media/word_bound_lines.h"

#include <QFontInfo>
#include <QFontMetricsF>

#include <algorithm>

namespace tarvo {

WordBoundLines::WordBoundLines(QObject *parent)
    : QObject(parent)
{
    update();
}

void WordBoundLines::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    emit inputsChanged();
    update();
}

void WordBoundLines::setFont(const QFont &font)
{
    if (m_font == font)
        return;
    m_font = font;
    emit inputsChanged();
    update();
}

void WordBoundLines::setWidth(qreal width)
{
    // qFuzzyCompare compares relative to the values and is of no use when one is 0, which is the
    // starting width, so both sides are shifted by 1.
    if (qFuzzyCompare(m_width + 1, width + 1))
        return;
    m_width = width;
    emit inputsChanged();
    update();
}

void WordBoundLines::setMaximumLineCount(int count)
{
    if (m_maxLines == count)
        return;
    m_maxLines = count;
    emit inputsChanged();
    update();
}

void WordBoundLines::setMinimumPixelSize(int size)
{
    if (m_minPixelSize == size)
        return;
    m_minPixelSize = size;
    emit inputsChanged();
    update();
}

bool WordBoundLines::fitsWhole(const Broken &broken, qreal width, const std::function<qreal(const QString &)> &advance)
{
    if (broken.cut)
        return false;
    // A word wider than the line is placed uncut on a line of its own, so the cut flag alone does
    // not prove a fit.
    for (const QString &line : broken.lines) {
        if (advance(line) > width)
            return false;
    }
    return true;
}

WordBoundLines::Broken WordBoundLines::breakAtWords(const QString &text, qreal width, int maximumLineCount,
                                                    const std::function<qreal(const QString &)> &advance)
{
    Broken out;
    // Line breaks and tabs in the text collapse to single spaces here.
    const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return out;
    if (width <= 0 || maximumLineCount < 1) {
        out.lines.append(words.join(QLatin1Char(' ')));
        return out;
    }
    qsizetype next = 0;
    while (next < words.size() && out.lines.size() < maximumLineCount) {
        // The line's first word is taken unmeasured, so each pass uses up a word and the loop ends
        // even at a tiny width.
        QString line = words.at(next++);
        while (next < words.size() && advance(line + QLatin1Char(' ') + words.at(next)) <= width)
            line += QLatin1Char(' ') + words.at(next++);
        out.lines.append(line);
    }
    if (next < words.size()) {
        // Words are left: the last line ends with an ellipsis after the
        // last whole word that leaves it room.
        out.cut = true;
        const QString ellipsis(QChar(0x2026));
        QStringList last = out.lines.last().split(QLatin1Char(' '));
        // With equally wide characters, one line and room for nine, "Red Green Blue" first fills
        // "Red Green"; the ellipsis makes that ten, so "Green" goes and "Red…" remains. The last
        // word left is kept however wide it is.
        while (last.size() > 1 && advance(last.join(QLatin1Char(' ')) + ellipsis) > width)
            last.removeLast();
        out.lines.last() = last.join(QLatin1Char(' ')) + ellipsis;
    }
    return out;
}

void WordBoundLines::update()
{
    // From the font's own size down: the first size at which the whole
    // text fits, else the smallest with its last line cut.
    const int largest = m_font.pixelSize() > 0 ? m_font.pixelSize() : QFontInfo(m_font).pixelSize();
    // A minimum above the font's own size is lowered to it, and 0 means no shrinking.
    const int smallest = m_minPixelSize > 0 ? std::min(m_minPixelSize, largest) : largest;
    Broken broken;
    int size = largest;
    for (;; --size) {
        QFont font = m_font;
        font.setPixelSize(size);
        const QFontMetricsF metrics(font);
        const auto advance = [&metrics](const QString &line) { return metrics.horizontalAdvance(line); };
        broken = breakAtWords(m_text, m_width, m_maxLines, advance);
        if (size <= smallest || m_width <= 0 || fitsWhole(broken, m_width, advance))
            break;
    }
    const QString lines = broken.lines.join(QLatin1Char('\n'));
    if (lines == m_lines && broken.cut == m_cut && size == m_fittedPixelSize)
        return;
    m_lines = lines;
    m_cut = broken.cut;
    m_fittedPixelSize = size;
    emit linesChanged();
}

} // namespace tarvo
