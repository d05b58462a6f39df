#pragma once

// Texts of the detail page drawn into images rather than by text items: a
// few lines laid out once, drawn once, and kept by what they show, so that
// the next page's alike lines ("Play", a rating, a title) cost nothing.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

namespace tarvo::detail_text {

// A text laid out in a width: at most `maxLines` lines, wrapped at word
// boundaries (or anywhere in a word too long for a line), the last one cut
// with an ellipsis when the text goes on.
struct Lines {
    QStringList lines;
    qreal lineHeight = 0;
    qreal height() const { return lines.size() * lineHeight; }
};
Lines layOut(const QString &text, const QFont &font, qreal width, int maxLines);

// How lines are drawn: aligned in the width, and with a copy in `raised`
// one pixel below them when that colour is not transparent.
struct Style {
    QColor color = Qt::white;
    QColor raised = Qt::transparent;
    Qt::Alignment alignment = Qt::AlignLeft;
};
// The lines drawn into an image of the width (at the device pixel ratio).
QImage draw(const Lines &lines, const QFont &font, const Style &style, qreal width, qreal dpr);

// The image kept under `key`, drawn by `make` when none is kept; the images
// drawn last stay while they keep being asked for. UI thread only.
QImage kept(const QString &key, const std::function<QImage()> &make);
// A key for drawn lines.
QString keyOf(const Lines &lines, const QFont &font, const Style &style, qreal width, qreal dpr);

} // namespace tarvo::detail_text
