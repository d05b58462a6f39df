#pragma once

#include <QString>

namespace tarvo {

// Server messages are Markdown from the server: shown as Markdown, they must
// not make the client fetch anything. markdownWithoutImages drops every image
// form — inline "![alt](url)", reference "![alt][label]", collapsed
// "![alt][]" and shortcut "![label]" images (nested and escaped brackets in
// the alt text included), link reference definitions "[label]: url" and raw
// HTML tags — keeping the alt text. What it gives is read once more by the
// parser the text view uses; should any image survive, the text comes back
// with every Markdown mark escaped, so it shows as written.
QString markdownWithoutImages(const QString &markdown);

// Whether Qt's Markdown reader (the one Text.MarkdownText uses) finds an
// image, or a raw HTML image, in the text.
bool markdownHasImages(const QString &markdown);

} // namespace tarvo
