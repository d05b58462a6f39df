#include "kindle_unpack/book_resources.h"

#include "../big_endian.h"
#include "kindle_unpack/errors.h"

#include <zlib.h>

namespace tarvo::kindle {

QString extensionOf(ImageFormat format)
{
    switch (format) {
    case ImageFormat::jpeg:
        return QStringLiteral("jpg");
    case ImageFormat::png:
        return QStringLiteral("png");
    case ImageFormat::gif:
        return QStringLiteral("gif");
    case ImageFormat::bmp:
        return QStringLiteral("bmp");
    case ImageFormat::svg:
        return QStringLiteral("svg");
    }
    return QStringLiteral("bin");
}

QString mediaTypeOf(ImageFormat format)
{
    switch (format) {
    case ImageFormat::jpeg:
        return QStringLiteral("image/jpeg");
    case ImageFormat::png:
        return QStringLiteral("image/png");
    case ImageFormat::gif:
        return QStringLiteral("image/gif");
    case ImageFormat::bmp:
        return QStringLiteral("image/bmp");
    case ImageFormat::svg:
        return QStringLiteral("image/svg+xml");
    }
    return QStringLiteral("application/octet-stream");
}

namespace {

bool looksLikeSvg(QByteArrayView bytes)
{
    if (bytes.size() < 4)
        return false;
    const QByteArrayView head = bytes.first(std::min<qint64>(bytes.size(), 256));
    for (qint64 i = 0; i + 3 < head.size(); ++i) {
        if (head[i] == '<' && (head[i + 1] | 0x20) == 's' && (head[i + 2] | 0x20) == 'v' && (head[i + 3] | 0x20) == 'g')
            return true;
    }
    return false;
}

} // namespace

std::optional<ImageFormat> detectImageFormat(QByteArrayView bytes)
{
    static const QByteArray jpeg("\xFF\xD8\xFF", 3);
    static const QByteArray png("\x89PNG\r\n\x1A\n", 8);
    static const QByteArray gif("GIF8", 4);
    static const QByteArray bmp("BM", 2);
    if (bytes.startsWith(jpeg))
        return ImageFormat::jpeg;
    if (bytes.startsWith(png))
        return ImageFormat::png;
    if (bytes.startsWith(gif))
        return ImageFormat::gif;
    if (bytes.startsWith(bmp))
        return ImageFormat::bmp;
    if (looksLikeSvg(bytes))
        return ImageFormat::svg;
    return std::nullopt;
}

QString ExtractedImage::name() const
{
    return QStringLiteral("image%1.%2").arg(index, 5, 10, QLatin1Char('0')).arg(extensionOf(format));
}

BookImages BookImages::extract(const ExthHeader *exth, const MobiHeader &mobi, const PdbFile &database)
{
    BookImages out;
    out.coverOffset = exth ? exth->coverOffset() : std::nullopt;
    const quint32 first = mobi.firstImageIndex;
    if (first == 0xFFFFFFFF || first == 0 || qint64(first) >= database.recordCount())
        return out;
    for (qint64 r = first; r < database.recordCount(); ++r) {
        const QByteArrayView bytes = database.record(r);
        if (const std::optional<ImageFormat> format = detectImageFormat(bytes))
            out.images.append(ExtractedImage{r - qint64(first), *format, bytes});
    }
    return out;
}

std::optional<ExtractedImage> BookImages::cover() const
{
    if (!coverOffset)
        return std::nullopt;
    for (const ExtractedImage &image : images) {
        if (image.index == qint64(*coverOffset))
            return image;
    }
    return std::nullopt;
}

QString extensionOf(FontFormat format)
{
    switch (format) {
    case FontFormat::ttf:
        return QStringLiteral("ttf");
    case FontFormat::ttc:
        return QStringLiteral("ttc");
    case FontFormat::otf:
        return QStringLiteral("otf");
    case FontFormat::unknown:
        return QStringLiteral("bin");
    }
    return QStringLiteral("bin");
}

namespace {

QByteArray inflate(const QByteArray &data)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        throw InflateError("zlib: cannot start inflating");
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    QByteArray out;
    char chunk[16384];
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof chunk;
        status = ::inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            const std::string message = stream.msg ? stream.msg : "damaged data";
            inflateEnd(&stream);
            throw InflateError("zlib: " + (status == Z_BUF_ERROR ? std::string("truncated stream") : message));
        }
        out.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
        if (out.size() > kMaxFontBytes) {
            inflateEnd(&stream);
            throw InflateError("zlib: font inflates past " + std::to_string(kMaxFontBytes) + " bytes");
        }
    }
    inflateEnd(&stream);
    return out;
}

FontFormat sniffFont(const QByteArray &bytes)
{
    if (bytes.size() < 4)
        return FontFormat::unknown;
    const QByteArrayView head(bytes.constData(), 4);
    if (head == QByteArrayView("\x00\x01\x00\x00", 4) || head == QByteArrayView("true"))
        return FontFormat::ttf;
    if (head == QByteArrayView("ttcf"))
        return FontFormat::ttc;
    if (head == QByteArrayView("OTTO"))
        return FontFormat::otf;
    return FontFormat::unknown;
}

} // namespace

FontResource FontResource::parse(QByteArrayView record)
{
    const qint64 size = record.size();
    if (size < 24)
        throw HeaderException(QStringLiteral("FONT record too short: %1 (need 24+ for header)").arg(size));
    if (!hasSignature(record, 0, "FONT"))
        throw HeaderException(signatureMessage("FONT", record.first(4)));
    const quint32 flags = be32(record, 8);
    const qint64 dataOffset = be32(record, 12);
    const qint64 keyLength = be32(record, 16);
    const qint64 keyOffset = be32(record, 20);
    if (dataOffset > size)
        throw HeaderException(QStringLiteral("FONT data offset %1 is past record end (%2)").arg(dataOffset).arg(size));
    if (keyLength != 0 && keyOffset + keyLength > size)
        throw HeaderException(QStringLiteral("FONT XOR key [%1, %2) is past record end (%3)")
                                  .arg(keyOffset)
                                  .arg(keyOffset + keyLength)
                                  .arg(size));
    const QByteArrayView key = keyLength == 0 ? QByteArrayView() : record.sliced(keyOffset, keyLength);
    QByteArray data = record.sliced(dataOffset).toByteArray();
    if (flags & 0x2) {
        if (key.isEmpty())
            throw HeaderException(QStringLiteral("FONT marked obfuscated but no XOR key supplied"));
        const qint64 span = std::min<qint64>(data.size(), 1040);
        for (qint64 i = 0; i < span; ++i)
            data[i] = char(data[i] ^ key[i % key.size()]);
    }
    if (flags & 0x1)
        data = inflate(data);
    FontResource font;
    font.format = sniffFont(data);
    font.bytes = std::move(data);
    return font;
}

} // namespace tarvo::kindle
