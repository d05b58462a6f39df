#pragma once

// The people rail's portrait card as one drawn item: the ring and disc of
// the portrait (the person icon without a picture), the picture cut round
// by the artwork pipeline as it decodes, and the name and role centred
// below, on at most two lines each. The look the theme gives (colours, text
// sizes, the icon's glyph) is one object the rail shares with every card.
// A rail of portraits made one item per card where it made a tree of
// rectangles, texts, an artwork item with its loaders and two animations.

#include "ui/screens/detail/nouveau/nouveau_cards.h"

#include "async_support/flow_guard.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>
#include <optional>

class QVariantAnimation;

namespace tarvo {

class ArtworkCancel;
class ArtworkPipeline;
struct ArtworkRequest;

// What the theme gives the people cards, once per rail.
class NouveauPeopleCardLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor onSurface MEMBER m_onSurface NOTIFY changed FINAL)
    Q_PROPERTY(double nameSize MEMBER m_nameSize NOTIFY changed FINAL)
    Q_PROPERTY(double roleSize MEMBER m_roleSize NOTIFY changed FINAL)
    // The person icon's glyph in the icon font.
    Q_PROPERTY(QString iconGlyph MEMBER m_iconGlyph NOTIFY changed FINAL)
    Q_PROPERTY(QString iconFamily MEMBER m_iconFamily NOTIFY changed FINAL)

public:
    using QObject::QObject;

    QColor onSurface() const { return m_onSurface; }
    double nameSize() const { return m_nameSize; }
    double roleSize() const { return m_roleSize; }
    QString iconGlyph() const { return m_iconGlyph; }
    QString iconFamily() const { return m_iconFamily; }

signals:
    void changed();

private:
    QColor m_onSurface = Qt::white;
    double m_nameSize = 14;
    double m_roleSize = 13;
    QString m_iconGlyph;
    QString m_iconFamily;
};

// Where the parts of a people card lie, in the card's coordinates.
struct NouveauPeopleCardLayout {
    QRectF portrait; // the ring's box
    QRectF disc;     // inside the ring: the picture's box
    qreal nameTop = 0;
    qreal roleTop = 0; // below the name's lines and the gap
};
// The portrait of `avatarSize` centred at the top of a card `width` wide,
// the disc 3 px inside it (2 on a phone), the name 16 px below (10), the
// role 6 px below the name's `nameHeight` (4).
NouveauPeopleCardLayout nouveauPeopleCardLayout(qreal width, qreal avatarSize, bool phone, qreal nameHeight);
// The request a card's picture is asked with: as an artwork item of the
// disc's box asks (its width bound, a circle cut into the centred crop);
// none without an address or a size.
std::optional<ArtworkRequest> nouveauPeoplePictureRequest(const QString &url, qreal width, qreal avatarSize, bool phone,
                                                          qreal devicePixelRatio);

class NouveauPeopleCardItem : public NouveauCardItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString imageUrl READ imageUrl WRITE setImageUrl NOTIFY imageUrlChanged FINAL)
    Q_PROPERTY(double avatarSize READ avatarSize WRITE setAvatarSize NOTIFY layoutChanged FINAL)
    Q_PROPERTY(bool phone READ phone WRITE setPhone NOTIFY layoutChanged FINAL)
    Q_PROPERTY(tarvo::NouveauPeopleCardLook *look READ look WRITE setLook NOTIFY lookChanged FINAL)
    // The picture is shown (false while it loads, after it failed, and without one).
    Q_PROPERTY(bool pictureShown READ pictureShown NOTIFY pictureChanged FINAL)

public:
    explicit NouveauPeopleCardItem(QQuickItem *parent = nullptr);
    ~NouveauPeopleCardItem() override;

    QString imageUrl() const { return m_imageUrl; }
    void setImageUrl(const QString &url);
    double avatarSize() const { return m_avatarSize; }
    void setAvatarSize(double size);
    bool phone() const { return m_phone; }
    void setPhone(bool phone);
    NouveauPeopleCardLook *look() const { return m_look; }
    void setLook(NouveauPeopleCardLook *look);
    bool pictureShown() const { return !m_picture.isNull(); }

    // The ring's width now (1, 2 while focused, animated between).
    qreal ringWidth() const { return m_ringWidth; }

signals:
    void imageUrlChanged();
    void layoutChanged();
    void lookChanged();
    void pictureChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void drawImages(QList<DrawnImage> &images) override;
    void activityChanged() override;

private:
    void loadPicture();
    QCoro::Task<> fetch(ArtworkPipeline *pipeline, ArtworkRequest request);
    void showPicture(const QImage &decoded);
    QImage ring(const NouveauPeopleCardLayout &at, qreal dpr) const;
    void animateRing(qreal to);

    QString m_imageUrl;
    double m_avatarSize = 120;
    bool m_phone = false;
    QPointer<NouveauPeopleCardLook> m_look;
    QImage m_picture; // the centred square of the decoded picture, cut round
    QString m_pictureKey; // what m_picture was asked by
    FlowGeneration m_loads;
    std::shared_ptr<ArtworkCancel> m_cancel;
    qreal m_ringWidth = 1;
    qreal m_cardScale = 1;
    QVariantAnimation *m_ringAnimation = nullptr; // made on the first change
};

} // namespace tarvo
