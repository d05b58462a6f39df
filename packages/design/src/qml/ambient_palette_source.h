// Extracts the ambient palette of an image source (decoded at 32 x 32).
#pragma once

#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QImage;

namespace tarvo {

class AmbientPaletteSource : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    // The extracted colours, empty when there is none.
    Q_PROPERTY(QVariantList palette READ palette NOTIFY paletteChanged)

public:
    explicit AmbientPaletteSource(QObject *parent = nullptr);

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    QVariantList palette() const { return m_palette; }

signals:
    void sourceChanged();
    void paletteChanged();

private:
    void resolve();
    void decodeBytes(quint64 generation, const QByteArray &bytes);
    void extract(quint64 generation, const QImage &image);
    void finish(quint64 generation, const QVariantList &palette, bool keepOnEmpty);
    void fail(quint64 generation);

    QUrl m_source;
    QVariantList m_palette;
    quint64 m_generation = 0;
};

} // namespace tarvo
