#pragma once

// A cell of a spotlight section view's grid, drawn as one item: the
// picture's ground while no picture shows, the focus border round it, and
// the title (two lines) and the line under it (three). The picture (a round
// portrait for a person) is a QML image under it (a child at z -1) in
// `artRect`; a studio's cell draws nothing and shows the shared studio tile.
//
// Why drawn: an episodes view of a long season builds a cell per episode in
// its first frame, and each cell was about ten QML objects (a rectangle, a
// positioner, texts, handlers) beside its picture.

#include "ui/screens/detail/spotlight/spotlight_card_item.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

// Where a cell's parts lie, laid out from the left: the picture across the
// cell (a portrait 56..90 across, 20 narrower than the cell, centred), 8
// under it the title and then the line under it.
struct SpotlightGridCellLayout {
    QRectF art;
    QRectF title;
    QRectF subtitle;
    qreal height = 0;
};
SpotlightGridCellLayout spotlightGridCellLayout(qreal width, bool round, double aspectRatio, qreal titleHeight,
                                                qreal subtitleHeight);

// On the neon theme the active cell's title is in the focus colour.
class SpotlightGridCellItem : public SpotlightCardItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString subtitle READ subtitle WRITE setSubtitle NOTIFY textsChanged FINAL)
    Q_PROPERTY(QString accessibleText READ accessibleText WRITE setAccessibleText NOTIFY textsChanged FINAL)
    Q_PROPERTY(bool roundImage READ roundImage WRITE setRoundImage NOTIFY lookChanged FINAL)
    Q_PROPERTY(double aspectRatio READ aspectRatio WRITE setAspectRatio NOTIFY lookChanged FINAL)
    // A studio's cell: the studio tile shows, nothing is drawn.
    Q_PROPERTY(bool studioTile READ studioTile WRITE setStudioTile NOTIFY lookChanged FINAL)
    Q_PROPERTY(bool canActivate READ canActivate WRITE setCanActivate NOTIFY lookChanged FINAL)
    // The picture shows: its ground is not drawn.
    Q_PROPERTY(bool imageShown READ imageShown WRITE setImageShown NOTIFY lookChanged FINAL)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY lookChanged FINAL)
    Q_PROPERTY(QRectF artRect READ artRect NOTIFY layoutChanged FINAL)

public:
    explicit SpotlightGridCellItem(QQuickItem *parent = nullptr);

    QString subtitle() const { return m_subtitle; }
    void setSubtitle(const QString &subtitle) { setText(m_subtitle, subtitle); }
    QString accessibleText() const { return m_accessibleText; }
    void setAccessibleText(const QString &text) { setText(m_accessibleText, text); }
    bool roundImage() const { return m_round; }
    void setRoundImage(bool round) { setLook(m_round, round); }
    double aspectRatio() const { return m_aspectRatio; }
    void setAspectRatio(double ratio) { setLook(m_aspectRatio, ratio); }
    bool studioTile() const { return m_studio; }
    void setStudioTile(bool studio) { setLook(m_studio, studio); }
    bool canActivate() const { return m_canActivate; }
    void setCanActivate(bool can);
    bool imageShown() const { return m_imageShown; }
    void setImageShown(bool shown) { setLook(m_imageShown, shown); }
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color) { setLook(m_textColor, color); }
    QRectF artRect() const { return m_layout.art; }

signals:
    void layoutChanged();

protected:
    PressRules pressRules() const override;
    KeyPressRules keyPressRules() const override;
    void pointerTap() override;
    void drawImages(QList<DrawnImage> &images) override;
    // The cell is as tall as its picture and texts.
    void refit() override { relayout(); }
    void lookMoved() override { relayout(); }

private:
    void relayout();
    void updateAccessibility() override;

    QString m_subtitle;
    QString m_accessibleText;
    QColor m_textColor = Qt::white;
    double m_aspectRatio = 2.0 / 3.0;
    bool m_round = false;
    bool m_studio = false;
    bool m_canActivate = true;
    bool m_imageShown = false;
    SpotlightGridCellLayout m_layout;
};

} // namespace tarvo
