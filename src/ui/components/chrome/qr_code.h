#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QVector>

#include <stdexcept>

namespace tarvo {

// Raised when a text cannot be put into a QR code: empty, or longer than the
// largest symbol holds.
class QrEncodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The modules of one QR code, row by row; true is a dark module. The quiet
// zone is not part of the matrix.
class QrCodeMatrix {
public:
    enum class Correction { Low, Medium, Quartile, High };

    QrCodeMatrix() = default;

    // The UTF-8 bytes of the text in byte mode, the smallest version that
    // holds them. Throws QrEncodeError.
    static QrCodeMatrix encode(const QString &text, Correction correction = Correction::Medium);

    bool isNull() const { return m_size == 0; }
    int size() const { return m_size; }
    int version() const { return m_version; }
    bool dark(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < m_size && y < m_size && m_modules.at(y * m_size + x);
    }

    // Square modules of moduleSize pixels with quietZone light modules on
    // every side.
    QImage toImage(int moduleSize, int quietZone, const QColor &darkColor, const QColor &lightColor) const;

private:
    int m_size = 0;
    int m_version = 0;
    QVector<bool> m_modules;
};

} // namespace tarvo
