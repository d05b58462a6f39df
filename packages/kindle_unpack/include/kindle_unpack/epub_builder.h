#pragma once

// Packs a converted Kindle book into an EPUB 3 archive in memory: the
// container file, the package document, a navigation document and an NCX
// (one entry per part), then the parts, images, style sheets and fonts. The
// ZIP is written here over zlib: the stored "mimetype" entry comes first,
// without an extra field, so its text starts at byte 38 as readers expect.

#include "kindle_unpack/book_resources.h"
#include "kindle_unpack/kf8.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvo::kindle {

struct EpubAsset {
    QString name;
    QByteArray bytes;
    std::optional<QString> mediaType;
};

struct EpubMetadata {
    QString identifier;
    QString title;
    QString language;
    QStringList creators;
    std::optional<QString> publisher;
    std::optional<QString> description;
    std::optional<QString> coverImageId;
};

namespace EpubBuilder {
QByteArray build(const QList<EpubAsset> &styleSheets, const QList<EpubAsset> &fonts,
                 const QList<ExtractedImage> &images, const EpubMetadata &metadata, const QList<XhtmlPart> &parts);
// "&" first, then "<", ">", '"' and "'".
QString escapeXml(const QString &text);
// "part0000.xhtml"
QString partFileName(qint64 index);
} // namespace EpubBuilder

// A ZIP archive written in memory: stored or deflated entries, no extra
// fields, fixed 1980-01-01 times, so the same input gives the same bytes.
class ZipWriter {
public:
    void addStored(const QString &path, QByteArrayView bytes);
    void addDeflated(const QString &path, QByteArrayView bytes);
    QByteArray finish();

private:
    struct Entry {
        QByteArray name;
        quint16 method = 0;
        quint32 crc = 0;
        quint32 compressedSize = 0;
        quint32 size = 0;
        quint32 offset = 0;
    };
    void add(const QString &path, QByteArrayView bytes, bool deflate);
    QByteArray m_out;
    QList<Entry> m_entries;
};

} // namespace tarvo::kindle
