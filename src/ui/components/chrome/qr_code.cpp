/*
 * Encodes text with libqrencode and paints the resulting matrix as an image. encode() copies the
 * modules out of the library's object, which is freed on return, and toImage() works from that
 * copy alone. Encoding failures are thrown as QrEncodeError, while an empty matrix or a module
 * size below one gives a null image.
 */
#include "ui/components/chrome/qr_code.h"

#include <QPainter>

#include <qrencode.h>

#include <cerrno>
#include <memory>

namespace tarvo {

namespace {

QRecLevel qrLevelFor(QrCodeMatrix::Correction correction)
{
    switch (correction) {
    case QrCodeMatrix::Correction::Low: return QR_ECLEVEL_L;
    case QrCodeMatrix::Correction::Medium: return QR_ECLEVEL_M;
    case QrCodeMatrix::Correction::Quartile: return QR_ECLEVEL_Q;
    case QrCodeMatrix::Correction::High: return QR_ECLEVEL_H;
    }
    // Reached only by a value outside the enumeration, such as a cast integer.
    return QR_ECLEVEL_M;
}

struct QrCodeFree {
    void operator()(QRcode *code) const { QRcode_free(code); }
};

} // namespace

QrCodeMatrix QrCodeMatrix::encode(const QString &text, Correction correction)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty())
        throw QrEncodeError("nothing to encode");
    // Cleared first, because a leftover ERANGE would make another failure look like text that is
    // too long.
    errno = 0;
    // Version 0 lets the library pick the smallest symbol that fits.
    std::unique_ptr<QRcode, QrCodeFree> code(QRcode_encodeData(
        int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0, qrLevelFor(correction)));
    if (!code) {
        if (errno == ERANGE)
            throw QrEncodeError("text too long for a QR code");
        throw QrEncodeError("the text could not be encoded");
    }
    QrCodeMatrix matrix;
    matrix.m_size = code->width;
    matrix.m_version = code->version;
    matrix.m_modules.resize(code->width * code->width);
    // Only the lowest bit tells dark from light; the others describe the module's role.
    for (int i = 0; i < code->width * code->width; ++i)
        matrix.m_modules[i] = (code->data[i] & 1) != 0;
    return matrix;
}

QImage QrCodeMatrix::toImage(int moduleSize, int quietZone, const QColor &darkColor, const QColor &lightColor) const
{
    if (isNull() || moduleSize <= 0)
        return {};
    quietZone = qMax(0, quietZone);
    // For 21 modules, a quiet zone of 4 and a module size of 10, the side is (21 + 8) * 10 = 290
    // pixels.
    const int side = (m_size + 2 * quietZone) * moduleSize;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(lightColor);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(darkColor);
    for (int y = 0; y < m_size; ++y) {
        for (int x = 0; x < m_size; ++x) {
            if (dark(x, y))
                painter.drawRect((x + quietZone) * moduleSize, (y + quietZone) * moduleSize, moduleSize, moduleSize);
        }
    }
    return image;
}

} // namespace tarvo
