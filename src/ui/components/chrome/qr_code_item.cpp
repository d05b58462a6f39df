/*
 * Keeps a QR matrix in step with the item's text and paints it centred. Setting a text encodes it
 * once and stores the result; paint reads that stored matrix, so a resize or a colour change costs
 * a repaint and no new encoding.
 */
#include "ui/components/chrome/qr_code_item.h"

#include <QLoggingCategory>
#include <QPainter>

Q_DECLARE_LOGGING_CATEGORY(lcChrome)

namespace tarvo {

QrCodeItem::QrCodeItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(false);
}

void QrCodeItem::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // Cleared before encoding, so a text that is empty or cannot be encoded leaves a null matrix,
    // not the previous text's code.
    m_matrix = {};
    if (!text.isEmpty()) {
        try {
            m_matrix = QrCodeMatrix::encode(text);
        } catch (const QrEncodeError &error) {
            // The address itself is not logged: it may carry a token.
            qCWarning(lcChrome) << "[Chrome] no QR code:" << error.what();
        }
    }
    emit textChanged();
    update();
}

void QrCodeItem::setDarkColor(const QColor &color)
{
    if (color == m_dark)
        return;
    m_dark = color;
    emit colorsChanged();
    update();
}

void QrCodeItem::setLightColor(const QColor &color)
{
    if (color == m_light)
        return;
    m_light = color;
    emit colorsChanged();
    update();
}

void QrCodeItem::paint(QPainter *painter)
{
    painter->fillRect(QRectF(0, 0, width(), height()), m_light);
    const int count = m_matrix.size();
    if (count == 0)
        return;
    // With 29 modules in an item of 200 by 180, 180 / 29 gives 6 pixels a module and a side of
    // 174, placed at left 13 and top 3. An item smaller than the module count gives 0 and shows
    // the light fill alone.
    const int module = int(qMin(width(), height())) / count;
    if (module <= 0)
        return;
    const int side = module * count;
    const int left = (int(width()) - side) / 2;
    const int top = (int(height()) - side) / 2;
    painter->setRenderHint(QPainter::Antialiasing, false);
    for (int y = 0; y < count; ++y) {
        for (int x = 0; x < count; ++x) {
            if (m_matrix.dark(x, y))
                painter->fillRect(left + x * module, top + y * module, module, module, m_dark);
        }
    }
}

} // namespace tarvo
