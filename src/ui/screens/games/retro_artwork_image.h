#pragma once

// One game's retro artwork on a games page, drawn in C++: the page's
// artwork part says which source the game's role has, the load (start
// delay, permits, decode on a worker at the decode width) brings its image,
// and the item draws it covering its box, centred, with round corners.
// Without a source it draws nothing and names the address the ordinary image
// loader may show instead (`address`). While the gate is closed it holds no
// pixels.

#include "ui/components/drawn/drawn_item.h"
#include "ui/screens/games/game_artwork.h"

#include <QImage>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvo {

namespace games {
class RetroArtworkImageLoad;
}

class RetroArtworkImage : public DrawnItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvo::GameArtwork *artwork READ artwork WRITE setArtwork NOTIFY artworkChanged)
    Q_PROPERTY(QString gameId READ gameId WRITE setGameId NOTIFY gameIdChanged)
    Q_PROPERTY(QString role READ role WRITE setRole NOTIFY roleChanged)
    // Decoded at most this wide; 0: the item's width times the pixel ratio, within 64 to 1024.
    Q_PROPERTY(int decodeWidth READ decodeWidth WRITE setDecodeWidth NOTIFY decodeWidthChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // A Gaussian blur of this sigma, computed on the worker after decoding (0: sharp).
    Q_PROPERTY(int blurSigma READ blurSigma WRITE setBlurSigma NOTIFY blurSigmaChanged)
    // Shown by the ordinary loader where the page has no artwork services.
    Q_PROPERTY(QString fallbackAddress READ fallbackAddress WRITE setFallbackAddress NOTIFY fallbackAddressChanged)
    Q_PROPERTY(bool managed READ managed NOTIFY referenceChanged)
    Q_PROPERTY(QString address READ address NOTIFY referenceChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)

public:
    enum Status { Empty, Loading, Ready, Failed };
    Q_ENUM(Status)

    explicit RetroArtworkImage(QQuickItem *parent = nullptr);
    ~RetroArtworkImage() override;

    GameArtwork *artwork() const { return m_artwork; }
    void setArtwork(GameArtwork *artwork);
    QString gameId() const { return m_gameId; }
    void setGameId(const QString &id);
    QString role() const { return m_role; }
    void setRole(const QString &role);
    int decodeWidth() const { return m_decodeWidth; }
    void setDecodeWidth(int width);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    int blurSigma() const { return m_blurSigma; }
    void setBlurSigma(int sigma);
    QString fallbackAddress() const { return m_fallbackAddress; }
    void setFallbackAddress(const QString &address);
    bool managed() const { return m_load != nullptr; }
    QString address() const { return m_address; }
    Status status() const { return m_status; }
    // The decoded image held now (null while none).
    QImage image() const;

    // The width a source is decoded at for a box `width` wide.
    static int boundedDecodeWidth(qreal width, qreal devicePixelRatio);

signals:
    void artworkChanged();
    void gameIdChanged();
    void roleChanged();
    void decodeWidthChanged();
    void radiusChanged();
    void blurSigmaChanged();
    void fallbackAddressChanged();
    void referenceChanged();
    void statusChanged();
    void loaded();
    void failed();

protected:
    void drawImages(QList<DrawnImage> &images) override;
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void refresh();
    void dropLoad();
    void loadChanged();
    void setStatus(Status status);
    int effectiveDecodeWidth() const;
    QSize shownPixels() const;

    QPointer<GameArtwork> m_artwork;
    QMetaObject::Connection m_revisionConnection;
    QString m_gameId;
    QString m_role = QStringLiteral("boxart");
    int m_decodeWidth = 0;
    qreal m_radius = 0;
    int m_blurSigma = 0;
    QString m_fallbackAddress;
    QString m_address;
    std::shared_ptr<games::RetroArtworkImageLoad> m_load;
    Status m_status = Empty;
    // The last drawing: the image it came from (by its key) at its size.
    QImage m_drawn;
    qint64 m_drawnFrom = 0;
};

} // namespace tarvo
