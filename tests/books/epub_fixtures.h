/*
 * Builds EPUB archives in memory in steps that a test can vary. opf() writes the package text,
 * book() places it among the chapters, images and contents documents as a list of entries, and
 * zipOf() packs that list. Because the list is plain data, a test can add, drop or change entries
 * before packing. What the package declares and what the archive holds are chosen separately, so
 * the two can be made to disagree. failureOf() runs the chapter extraction on the result and hands
 * back the error text.
 */
#pragma once

// Small EPUB archives for the document service's tests: a container, a
// package with two chapters (and a missing one), an NCX, a navigation
// document, a style sheet and images.

#include "kindle_unpack/book_document_service.h"
#include "kindle_unpack/epub_builder.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace tarvo::test::epub {

using namespace tarvo::kindle;

using Entries = QList<std::pair<QString, QByteArray>>;

inline QByteArray zipOf(const Entries &entries)
{
    ZipWriter zip;
    for (const auto &[name, bytes] : entries)
        zip.addDeflated(name, bytes);
    return zip.finish();
}

// The package lies in OEBPS, so its relative links start there: Text/ch1.xhtml means
// OEBPS/Text/ch1.xhtml.
inline const QByteArray kContainer = R"(<?xml version="1.0"?><container><rootfiles>
<rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/></rootfiles></container>)";

// A package of chapters Text/ch1.xhtml and Text/ch2.xhtml (ch1 twice in the
// spine when asked), with an NCX and/or a navigation document declared.
inline QByteArray opf(bool ncx, bool nav, bool ch1Twice = false)
{
    // %32 is the escaped digit 2, so the second chapter is found only if the link is decoded to
    // Text/ch2.xhtml.
    QByteArray s = R"(<package><manifest>
<item id="c1" href="Text/ch1.xhtml" media-type="application/xhtml+xml"/>
<item id="c2" href="Text/ch%32.xhtml" media-type="application/xhtml+xml"/>
<item id="css" href="Styles/book.css" media-type="text/css"/>)";
    if (ncx)
        s += R"(<item id="ncx" href="toc.ncx" media-type="application/x-dtbncx+xml"/>)";
    if (nav)
        s += R"(<item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>)";
    // "missing" has no manifest item and stands between the chapters, so a reader must get past it
    // to reach c2.
    s += R"(</manifest><spine><itemref idref="c1"/><itemref idref="missing"/><itemref idref="c2"/>)";
    if (ch1Twice)
        s += R"(<itemref idref="c1"/>)";
    s += "</spine></package>";
    return s;
}

// Covers a label with an entity and inner markup, a nested point whose link lacks the Text folder,
// a label of blanks only, and a page list that lies outside the navMap.
inline const QByteArray kNcx = R"(<ncx><navMap>
<navPoint id="a"><navLabel><text>One &amp; <b>only</b></text></navLabel><content src="Text/ch1.xhtml#p3"/>
  <navPoint id="b"><navLabel><text>Inner</text></navLabel><content src="ch2.xhtml"/></navPoint>
</navPoint>
<navPoint id="c"><navLabel><text>  </text></navLabel><content src="Text/ch2.xhtml"/></navPoint>
</navMap><pageList><pageTarget><navLabel><text>Page 7</text></navLabel><content src="Text/ch2.xhtml"/></pageTarget></pageList></ncx>)";

// Two nav elements, told apart by epub:type: the landmarks link must not be taken for part of the
// table of contents.
inline const QByteArray kNav = R"(<html><body><nav epub:type="toc"><ol>
<li><a href="Text/ch1.xhtml">First</a><ol><li><a href="Text/ch2.xhtml"><span>Second</span></a></li></ol></li>
</ol></nav><nav epub:type="landmarks"><ol><li><a href="Text/ch2.xhtml">Start</a></li></ol></nav></body></html>)";

inline const QByteArray kChapter1 = R"(<html><head><title>x</title></head><body class="b">
<p><img src="../Images/a.png" alt="a"/><img alt="no source"/><img src="http://x/y.png"/>
<img data-src="../Images/a.png" src="../Images/a.png"/><img src="/Images/root.gif"/><img src="../Images/missing.png"/>
<svg><image xlink:href="../Images/a.png"/><image width="3"/></svg>
<a href="ch2.xhtml#x">next</a> <a href="#local">here</a> <a href="mailto:a@b">mail</a></p></body></html>)";

inline Entries book(const QByteArray &package, bool withNcx = true, bool withNav = true)
{
    Entries e{{"mimetype", "application/epub+zip"},
              {"META-INF/container.xml", kContainer},
              {"OEBPS/content.opf", package},
              {"OEBPS/Styles/book.css", "p { color: red }"},
              {"OEBPS/Text/ch1.xhtml", kChapter1},
              {"OEBPS/Text/ch2.xhtml", "No body here"},
              {"OEBPS/Images/a.png", "\x89PNG"},
              {"Images/root.gif", "GIF8"}};
    if (withNcx)
        e.append({"OEBPS/toc.ncx", kNcx});
    if (withNav)
        e.append({"OEBPS/nav.xhtml", kNav});
    return e;
}

// Returns an empty string when the extraction succeeds; the HTML itself is dropped. Only
// exceptions derived from std::exception are caught.
inline QString failureOf(const QByteArray &zip)
{
    try {
        BookDocumentService::extractEpubChapterHtml(zip, BookDocumentStyle{}, BookDocumentTheme::light);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

} // namespace tarvo::test::epub
