#pragma once

// Texts that drawn items draw into images rather than by text items: a few
// lines laid out once with QTextLayout (in the text's own direction, or the
// one asked for), drawn once, and kept by what they show, so that the next
// item's alike lines ("Play", a rating, a title) cost nothing. Layouts, the
// widths of texts and the images' keys are kept too: shaping a text and
// formatting its key took about a tenth of the UI thread's work to open an
// item's page, for texts the page before had already shaped.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

namespace tarvo::drawn_text {

// What to lay out: the text in `width`, at most `maxLines` lines, in the
// font at `fontScale` (the text scale the item is shown at), in
// `direction` (by default the text's own, from its first strong letter).
struct Block {
    QString text;
    QFont font;
    qreal fontScale = 1;
    qreal width = 0;
    int maxLines = 1;
    Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
};

// The font at a scale (its pixel or point size multiplied).
QFont scaledFont(const QFont &font, qreal scale);

// A text laid out: its lines wrapped at word boundaries (or anywhere in a
// word too long for a line, and between the letters of scripts written
// without spaces), the last one cut with an ellipsis when the text goes on.
struct Lines {
    QStringList lines;
    qreal lineHeight = 0;
    Qt::LayoutDirection direction = Qt::LeftToRight; // of the paragraph, as shaped
    bool truncated = false;
    qreal height() const { return lines.size() * lineHeight; }
};
// Kept by what it lays out; UI thread only.
Lines layOut(const Block &block);
// The same with the text's own direction and no scale.
Lines layOut(const QString &text, const QFont &font, qreal width, int maxLines);

// The advance of a text on one line in the font (as
// QFontMetricsF::horizontalAdvance), kept by text and font; UI thread only.
qreal advance(const QString &text, const QFont &font);

// How lines are drawn: aligned in the width (Qt::AlignLeft and AlignRight
// with Qt::AlignAbsolute are where they say; without it, left is the start
// of the line's direction: right for Hebrew or Arabic), and with a copy in
// `raised` one pixel below them when that colour is not transparent.
struct Style {
    QColor color = Qt::white;
    QColor raised = Qt::transparent;
    Qt::Alignment alignment = Qt::AlignLeft;
};
// The lines drawn into an image of the width (at the device pixel ratio),
// each shaped by QTextLayout in the lines' direction.
QImage draw(const Lines &lines, const QFont &font, const Style &style, qreal width, qreal dpr);

// A transparent image of `size` points at the device pixel ratio, at the
// screen's 96 dpi (an image is 72 dpi by default), for an item to paint.
QImage canvas(QSizeF size, qreal dpr);

// The image kept under `key`, drawn by `make` when none is kept; the images
// drawn last stay while they keep being asked for. UI thread only.
QImage kept(const QString &key, const std::function<QImage()> &make);
// A key for drawn lines (kept by what they are; UI thread only).
QString keyOf(const Lines &lines, const QFont &font, const Style &style, qreal width, qreal dpr);

// Laid out, drawn and kept: the usual way for an item.
struct Drawn {
    Lines lines;
    QImage image;
};
Drawn drawnBlock(const Block &block, const Style &style, qreal dpr);

} // namespace tarvo::drawn_text
