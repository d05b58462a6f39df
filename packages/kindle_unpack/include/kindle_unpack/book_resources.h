#pragma once

// A Kindle book's images (recognised by their first bytes, the cover found
// through the EXTH cover offset) and its FONT records (a XOR of the first
// bytes with a key in the record, then zlib), copied into the EPUB as they
// are.

#include "kindle_unpack/palm_database.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace tarvo::kindle {

enum class ImageFormat { jpeg, png, gif, bmp, svg };

// "jpg", "png", "gif", "bmp", "svg".
QString extensionOf(ImageFormat format);
// "image/jpeg" and so on.
QString mediaTypeOf(ImageFormat format);
std::optional<ImageFormat> detectImageFormat(QByteArrayView bytes);

struct ExtractedImage {
    qint64 index = 0; // the record's distance from the first image record
    ImageFormat format = ImageFormat::jpeg;
    QByteArrayView bytes;

    // "image00002.png"
    QString name() const;
};

struct BookImages {
    QList<ExtractedImage> images;
    std::optional<quint32> coverOffset;

    static BookImages extract(const ExthHeader *exth, const MobiHeader &mobi, const PdbFile &database);
    std::optional<ExtractedImage> cover() const;
};

enum class FontFormat { ttf, ttc, otf, unknown };

// "ttf", "ttc", "otf", "bin".
QString extensionOf(FontFormat format);

// An inflated font may not be larger than this (a limit against hostile
// files).
inline constexpr qint64 kMaxFontBytes = 32LL * 1024 * 1024;

struct FontResource {
    QByteArray bytes;
    FontFormat format = FontFormat::unknown;

    // Throws HeaderException, or InflateError when the data do not inflate.
    static FontResource parse(QByteArrayView record);
};

} // namespace tarvo::kindle
