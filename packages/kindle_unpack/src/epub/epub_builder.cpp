#include "kindle_unpack/epub_builder.h"

#include <QtEndian>

#include <stdexcept>

#include <zlib.h>

namespace tarvo::kindle {

namespace {

void put16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

constexpr quint16 kDosTime = 0;
constexpr quint16 kDosDate = (0 << 9) | (1 << 5) | 1; // 1980-01-01

QByteArray rawDeflate(QByteArrayView bytes)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib: cannot start deflating");
    QByteArray out;
    out.resize(qsizetype(deflateBound(&stream, uLong(bytes.size()))));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    const uLong written = stream.total_out;
    deflateEnd(&stream);
    if (status != Z_STREAM_END)
        throw std::runtime_error("zlib: deflating failed");
    out.resize(qsizetype(written));
    return out;
}

} // namespace

void ZipWriter::add(const QString &path, QByteArrayView bytes, bool deflate)
{
    if (bytes.size() > 0xFFFFFFFFLL || m_out.size() > 0xFFFFFFFFLL)
        throw std::length_error("ZIP entry too large");
    Entry entry;
    entry.name = path.toUtf8();
    entry.method = deflate ? 8 : 0;
    entry.crc = quint32(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(bytes.data()), uInt(bytes.size())));
    entry.size = quint32(bytes.size());
    entry.offset = quint32(m_out.size());
    const QByteArray packed = deflate ? rawDeflate(bytes) : QByteArray();
    entry.compressedSize = deflate ? quint32(packed.size()) : entry.size;
    put32(m_out, 0x04034b50);
    put16(m_out, 20);
    put16(m_out, 0x0800); // names in UTF-8
    put16(m_out, entry.method);
    put16(m_out, kDosTime);
    put16(m_out, kDosDate);
    put32(m_out, entry.crc);
    put32(m_out, entry.compressedSize);
    put32(m_out, entry.size);
    put16(m_out, quint16(entry.name.size()));
    put16(m_out, 0);
    m_out.append(entry.name);
    if (deflate)
        m_out.append(packed);
    else
        m_out.append(bytes);
    m_entries.append(entry);
}

void ZipWriter::addStored(const QString &path, QByteArrayView bytes) { add(path, bytes, false); }
void ZipWriter::addDeflated(const QString &path, QByteArrayView bytes) { add(path, bytes, true); }

QByteArray ZipWriter::finish()
{
    if (m_entries.size() > 0xFFFF)
        throw std::length_error("too many ZIP entries");
    const quint32 start = quint32(m_out.size());
    for (const Entry &entry : m_entries) {
        put32(m_out, 0x02014b50);
        put16(m_out, 20);
        put16(m_out, 20);
        put16(m_out, 0x0800);
        put16(m_out, entry.method);
        put16(m_out, kDosTime);
        put16(m_out, kDosDate);
        put32(m_out, entry.crc);
        put32(m_out, entry.compressedSize);
        put32(m_out, entry.size);
        put16(m_out, quint16(entry.name.size()));
        put16(m_out, 0);
        put16(m_out, 0);
        put16(m_out, 0);
        put16(m_out, 0);
        put32(m_out, 0);
        put32(m_out, entry.offset);
        m_out.append(entry.name);
    }
    const quint32 size = quint32(m_out.size()) - start;
    put32(m_out, 0x06054b50);
    put16(m_out, 0);
    put16(m_out, 0);
    put16(m_out, quint16(m_entries.size()));
    put16(m_out, quint16(m_entries.size()));
    put32(m_out, size);
    put32(m_out, start);
    put16(m_out, 0);
    return std::exchange(m_out, {});
}

namespace EpubBuilder {

QString escapeXml(const QString &text)
{
    QString out = text;
    out.replace(u'&', QStringLiteral("&amp;"));
    out.replace(u'<', QStringLiteral("&lt;"));
    out.replace(u'>', QStringLiteral("&gt;"));
    out.replace(u'"', QStringLiteral("&quot;"));
    out.replace(u'\'', QStringLiteral("&apos;"));
    return out;
}

QString partFileName(qint64 index) { return QStringLiteral("part%1.xhtml").arg(index, 4, 10, QLatin1Char('0')); }

namespace {

const QString kDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");

QString containerXml()
{
    return kDeclaration
           + QStringLiteral("<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
                            "  <rootfiles>\n"
                            "    <rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>\n"
                            "  </rootfiles>\n"
                            "</container>\n");
}

QString buildOpf(const QList<EpubAsset> &styleSheets, const QList<EpubAsset> &fonts, const QList<ExtractedImage> &images,
                 const EpubMetadata &m, const QList<XhtmlPart> &parts)
{
    QString s = kDeclaration;
    s += QStringLiteral("<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"bookid\">\n");
    s += QStringLiteral("  <metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n");
    s += QStringLiteral("    <dc:identifier id=\"bookid\">%1</dc:identifier>\n").arg(escapeXml(m.identifier));
    s += QStringLiteral("    <dc:title>%1</dc:title>\n").arg(escapeXml(m.title));
    s += QStringLiteral("    <dc:language>%1</dc:language>\n").arg(escapeXml(m.language));
    for (const QString &creator : m.creators)
        s += QStringLiteral("    <dc:creator>%1</dc:creator>\n").arg(escapeXml(creator));
    if (m.publisher)
        s += QStringLiteral("    <dc:publisher>%1</dc:publisher>\n").arg(escapeXml(*m.publisher));
    if (m.description)
        s += QStringLiteral("    <dc:description>%1</dc:description>\n").arg(escapeXml(*m.description));
    if (m.coverImageId)
        s += QStringLiteral("    <meta name=\"cover\" content=\"%1\"/>\n").arg(escapeXml(*m.coverImageId));
    s += QStringLiteral("  </metadata>\n  <manifest>\n");
    const auto item = [&s](const QString &id, const QString &href, const QString &type) {
        s += QStringLiteral("    <item id=\"%1\" href=\"%2\" media-type=\"%3\"/>\n").arg(id, href, type);
    };
    for (const XhtmlPart &part : parts)
        item(QStringLiteral("p%1").arg(part.index), QStringLiteral("Text/") + partFileName(part.index),
             QStringLiteral("application/xhtml+xml"));
    for (const ExtractedImage &image : images)
        item(QStringLiteral("img%1").arg(image.index), QStringLiteral("Images/") + image.name(), mediaTypeOf(image.format));
    for (qsizetype i = 0; i < styleSheets.size(); ++i)
        item(QStringLiteral("css%1").arg(i), QStringLiteral("Styles/") + styleSheets[i].name, QStringLiteral("text/css"));
    for (qsizetype i = 0; i < fonts.size(); ++i)
        item(QStringLiteral("font%1").arg(i), QStringLiteral("Fonts/") + fonts[i].name,
             fonts[i].mediaType.value_or(QStringLiteral("application/octet-stream")));
    s += QStringLiteral("    <item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n");
    s += QStringLiteral("    <item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n");
    s += QStringLiteral("  </manifest>\n  <spine toc=\"ncx\">\n");
    for (const XhtmlPart &part : parts)
        s += QStringLiteral("    <itemref idref=\"p%1\"/>\n").arg(part.index);
    s += QStringLiteral("  </spine>\n</package>\n");
    return s;
}

QString buildNav(const EpubMetadata &m, const QList<XhtmlPart> &parts)
{
    const QString title = escapeXml(m.title);
    QString s = kDeclaration + QStringLiteral("<!DOCTYPE html>\n");
    s += QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" "
                        "xml:lang=\"%1\">\n")
             .arg(escapeXml(m.language));
    s += QStringLiteral("  <head>\n    <meta charset=\"utf-8\"/>\n    <title>%1</title>\n  </head>\n").arg(title);
    s += QStringLiteral("  <body>\n    <nav epub:type=\"toc\" id=\"toc\">\n      <h1>%1</h1>\n      <ol>\n").arg(title);
    for (qsizetype n = 0; n < parts.size(); ++n)
        s += QStringLiteral("        <li><a href=\"Text/%1\">Part %2</a></li>\n").arg(partFileName(parts[n].index)).arg(n + 1);
    s += QStringLiteral("      </ol>\n    </nav>\n  </body>\n</html>\n");
    return s;
}

QString buildNcx(const EpubMetadata &m, const QList<XhtmlPart> &parts)
{
    QString s = kDeclaration;
    s += QStringLiteral("<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\">\n");
    s += QStringLiteral("  <head>\n    <meta name=\"dtb:uid\" content=\"%1\"/>\n  </head>\n").arg(escapeXml(m.identifier));
    s += QStringLiteral("  <docTitle><text>%1</text></docTitle>\n  <navMap>\n").arg(escapeXml(m.title));
    for (qsizetype n = 0; n < parts.size(); ++n) {
        s += QStringLiteral("    <navPoint id=\"navPoint-%1\" playOrder=\"%1\">\n").arg(n + 1);
        s += QStringLiteral("      <navLabel><text>Part %1</text></navLabel>\n").arg(n + 1);
        s += QStringLiteral("      <content src=\"Text/%1\"/>\n").arg(partFileName(parts[n].index));
        s += QStringLiteral("    </navPoint>\n");
    }
    s += QStringLiteral("  </navMap>\n</ncx>\n");
    return s;
}

} // namespace

QByteArray build(const QList<EpubAsset> &styleSheets, const QList<EpubAsset> &fonts, const QList<ExtractedImage> &images,
                 const EpubMetadata &metadata, const QList<XhtmlPart> &parts)
{
    ZipWriter zip;
    zip.addStored(QStringLiteral("mimetype"), "application/epub+zip");
    zip.addDeflated(QStringLiteral("META-INF/container.xml"), containerXml().toUtf8());
    zip.addDeflated(QStringLiteral("OEBPS/content.opf"), buildOpf(styleSheets, fonts, images, metadata, parts).toUtf8());
    zip.addDeflated(QStringLiteral("OEBPS/nav.xhtml"), buildNav(metadata, parts).toUtf8());
    zip.addDeflated(QStringLiteral("OEBPS/toc.ncx"), buildNcx(metadata, parts).toUtf8());
    for (const XhtmlPart &part : parts)
        zip.addDeflated(QStringLiteral("OEBPS/Text/") + partFileName(part.index), part.bytes);
    for (const ExtractedImage &image : images)
        zip.addDeflated(QStringLiteral("OEBPS/Images/") + image.name(), image.bytes);
    for (const EpubAsset &sheet : styleSheets)
        zip.addDeflated(QStringLiteral("OEBPS/Styles/") + sheet.name, sheet.bytes);
    for (const EpubAsset &font : fonts)
        zip.addDeflated(QStringLiteral("OEBPS/Fonts/") + font.name, font.bytes);
    return zip.finish();
}

} // namespace EpubBuilder

} // namespace tarvo::kindle
