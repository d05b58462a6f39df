#pragma once

// Books the application tests read from the fake server: an EPUB of a few
// short chapters (one contents entry holds markup as text), a PDF of a few
// pages and a CBZ of numbered PNG pages, written into the server's media
// folder as "<item id>.<ext>".

#include <kindle_unpack/epub_builder.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include <nlohmann/json.hpp>

namespace tarvo::test::books {

// A book item of the fake server's library, unread.
inline nlohmann::json bookItem(const char *id, const char *name, const char *path)
{
    return nlohmann::json{{"Id", id},          {"Name", name},   {"Type", "Book"},
                          {"MediaType", "Book"}, {"Path", path}, {"IsFolder", false},
                          {"UserData", {{"Played", false}, {"PlaybackPositionTicks", 0}}}};
}

// An EPUB of these chapter documents, its contents listing each under its
// title (markup as written); the entries stored or deflated.
inline QByteArray epubOf(const QList<QByteArray> &chapters, const QList<QByteArray> &titles, bool stored = false)
{
    ::tarvo::kindle::ZipWriter zip;
    const auto add = [&zip, stored](const QString &name, const QByteArray &bytes) {
        stored ? zip.addStored(name, bytes) : zip.addDeflated(name, bytes);
    };
    zip.addStored(QStringLiteral("mimetype"), "application/epub+zip");
    add(QStringLiteral("META-INF/container.xml"),
        "<?xml version=\"1.0\"?><container><rootfiles><rootfile full-path=\"OEBPS/content.opf\" "
        "media-type=\"application/oebps-package+xml\"/></rootfiles></container>");
    QByteArray manifest;
    QByteArray spine;
    QByteArray nav = "<html><body><nav epub:type=\"toc\"><ol>";
    for (qsizetype i = 0; i < chapters.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        manifest += "<item id=\"c" + n + "\" href=\"ch" + n + ".xhtml\" media-type=\"application/xhtml+xml\"/>";
        spine += "<itemref idref=\"c" + n + "\"/>";
        nav += "<li><a href=\"ch" + n + ".xhtml\">" + titles.value(i) + "</a></li>";
        add(QStringLiteral("OEBPS/ch%1.xhtml").arg(i + 1), chapters.at(i));
    }
    nav += "</ol></nav></body></html>";
    manifest += "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>";
    add(QStringLiteral("OEBPS/content.opf"), "<package><manifest>" + manifest + "</manifest><spine>" + spine + "</spine></package>");
    add(QStringLiteral("OEBPS/nav.xhtml"), nav);
    return zip.finish();
}

// A few short chapters; the first one's contents entry holds markup as text.
inline QByteArray epubBook(int chapters)
{
    QList<QByteArray> documents;
    QList<QByteArray> titles;
    for (int i = 1; i <= chapters; ++i) {
        const QByteArray n = QByteArray::number(i);
        titles << (i == 1 ? QByteArray("&lt;b&gt;Evil&lt;/b&gt;") : "Part " + n);
        documents << "<html><head><title>c</title></head><body><h1>Chapter text " + n + "</h1><p>Words of part " + n
                         + ", <b>bold</b> and <a href=\"ch1.xhtml\">a link</a>.</p></body></html>";
    }
    return epubOf(documents, titles);
}

// An EPUB whose chapters are long enough to fill many screens: a heading
// "Long chapter N" and 300 paragraphs, the last sentence of each
// "... where the page is narrow.".
inline QByteArray longEpubBook(int chapters)
{
    QList<QByteArray> documents;
    QList<QByteArray> titles;
    for (int c = 1; c <= chapters; ++c) {
        QByteArray body = "<html><body><h1>Long chapter " + QByteArray::number(c) + "</h1>";
        for (int p = 0; p < 300; ++p)
            body += "<p>Paragraph " + QByteArray::number(p) + " of the long chapter, with words enough to wrap "
                    "over two lines of the page or three where the page is narrow.</p>";
        documents << body + "</body></html>";
        titles << "Long " + QByteArray::number(c);
    }
    return epubOf(documents, titles);
}

// A4 pages, upright but for those listed as lying on their side.
inline bool writePdf(const QString &path, int pages, const QList<int> &landscape = {})
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    const auto orient = [&](int page) {
        writer.setPageOrientation(landscape.contains(page) ? QPageLayout::Landscape : QPageLayout::Portrait);
    };
    orient(1);
    QPainter painter(&writer);
    if (!painter.isActive())
        return false;
    for (int i = 1; i <= pages; ++i) {
        if (i > 1) {
            orient(i);
            writer.newPage();
        }
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 40));
        painter.drawText(QRect(40, 40, 500, 200), QStringLiteral("Page %1").arg(i));
        painter.fillRect(QRect(40, 300, 200, 200), QColor::fromHsv((i * 60) % 360, 200, 200));
    }
    return painter.end();
}

inline QByteArray pngOf(int number)
{
    QImage image(600, 900, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((number * 47) % 360, 160, 220));
    QPainter painter(&image);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 120));
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(number));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline QByteArray cbzBook(int pages)
{
    ::tarvo::kindle::ZipWriter zip;
    for (int i = 1; i <= pages; ++i)
        zip.addStored(QStringLiteral("pages/p%1.png").arg(i, 2, 10, QLatin1Char('0')), pngOf(i));
    zip.addDeflated(QStringLiteral("ComicInfo.xml"), "<ComicInfo/>");
    return zip.finish();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace tarvo::test::books
