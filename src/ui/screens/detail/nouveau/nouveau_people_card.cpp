/*
 * Draws a person's card as a stack of images (ring with disc, portrait, name, role) and loads the
 * portrait it needs. Changes to the address, sizes, window or pixel ratio lead to loadPicture,
 * which compares the request's key with the last one and then takes the picture from memory or
 * starts fetch. Both ways end in showPicture, which stores the cropped image and asks for a
 * redraw, and drawImages puts the stack together. Activity and focus changes run separately,
 * animating the card's scale and the ring's width. Loading and animating wait until the component
 * is complete, because the properties arrive one by one before that.
 */
#include "ui/screens/detail/nouveau/nouveau_people_card.h"

#include "data/artwork/artwork_pipeline.h"
#include "data/artwork/artwork_rounding.h"
#include "data/artwork/artwork_rules.h"
#include "data/artwork/image_file_service.h"
#include "data/artwork/in_flight_loads.h"
#include "ui/components/drawn/drawn_text.h"
#include "ui/components/images/artwork_service.h"

#include "design/app_color_scheme.h"

#include <server_core/http_client_exception.h>

#include <QEasingCurve>
#include <QLoggingCategory>
#include <QPainter>
#include <QQuickWindow>
#include <QVariantAnimation>

#include <cmath>

Q_LOGGING_CATEGORY(lcPeopleCard, "tarvotv.detail.nouveau.people")

namespace tarvo {

namespace {

constexpr int kAnimationMs = 180;
constexpr qreal kActiveScale = 1.025;

// Fast at first, then slowing: halfway through the time (0.5) the value is already 0.875.
qreal outCubic(qreal t)
{
    const qreal u = 1 - t;
    return 1 - u * u * u;
}

QFont textFont(qreal pixelSize, QFont::Weight weight)
{
    QFont font;
    // Whole pixels, as a QML text item takes a size (a phone's 13.5 is 13).
    font.setPixelSize(std::max(1, int(pixelSize)));
    font.setWeight(weight);
    return font;
}

} // namespace

// Positions are in the card's own coordinates. For width 200, avatar 168 and a name 40 high, not
// on a phone: the portrait starts at x 16, the disc is 162 wide, the name starts at 184 and the
// role at 184 + 40 + 6 = 230.
NouveauPeopleCardLayout nouveauPeopleCardLayout(qreal width, qreal avatarSize, bool phone, qreal nameHeight)
{
    NouveauPeopleCardLayout at;
    at.portrait = QRectF((width - avatarSize) / 2, 0, avatarSize, avatarSize);
    const qreal inset = phone ? 2 : 3;
    at.disc = at.portrait.adjusted(inset, inset, -inset, -inset);
    at.nameTop = avatarSize + (phone ? 10 : 16);
    at.roleTop = at.nameTop + nameHeight + (phone ? 4 : 6);
    return at;
}

NouveauPeopleCardItem::NouveauPeopleCardItem(QQuickItem *parent)
    : NouveauCardItem(parent)
{
    // The card draws itself, unlike the views' cards.
    setFlag(ItemHasContents);
    setAutoRedraw(true);
    // Growing from the top centre keeps the portrait's upper edge in line with the neighbouring
    // cards; the growth goes down and to both sides.
    setTransformOrigin(Top);
    connect(this, &NouveauCardItem::textsChanged, this, &NouveauPeopleCardItem::requestRedraw);
}

// Tells a load still under way that its result is no longer wanted.
NouveauPeopleCardItem::~NouveauPeopleCardItem()
{
    if (m_cancel)
        m_cancel->cancel();
}

void NouveauPeopleCardItem::setImageUrl(const QString &url)
{
    if (url == m_imageUrl)
        return;
    m_imageUrl = url;
    emit imageUrlChanged();
    loadPicture();
}

void NouveauPeopleCardItem::setAvatarSize(double size)
{
    if (size == m_avatarSize)
        return;
    m_avatarSize = size;
    emit layoutChanged();
    // The disc's side follows the avatar size, and with it the decode width and the rounding of
    // the request.
    loadPicture();
    requestRedraw();
}

void NouveauPeopleCardItem::setPhone(bool phone)
{
    if (phone == m_phone)
        return;
    m_phone = phone;
    emit layoutChanged();
    activityChanged(); // no growing on a phone
    // The disc's inset differs between phone and other screens, so the same avatar size asks for a
    // different picture: 100 gives 96 on a phone and 94 elsewhere.
    loadPicture();
    requestRedraw();
}

void NouveauPeopleCardItem::setLook(NouveauPeopleCardLook *look)
{
    if (look == m_look)
        return;
    // The old look may live on with other cards, so only its connections to this card are cut.
    if (m_look)
        disconnect(m_look.data(), nullptr, this, nullptr);
    m_look = look;
    if (m_look)
        connect(m_look, &NouveauPeopleCardLook::changed, this, &NouveauPeopleCardItem::requestRedraw);
    emit lookChanged();
    requestRedraw();
}

void NouveauPeopleCardItem::componentComplete()
{
    // The base class goes first, as loadPicture returns early until the component counts as
    // complete. Ring and scale are then set directly, so a card created with focus appears in its
    // final state without animating.
    NouveauCardItem::componentComplete();
    m_ringWidth = focused() ? 2 : 1;
    m_cardScale = active() && !m_phone ? kActiveScale : 1;
    setScale(m_cardScale);
    updateAccessibility();
    loadPicture();
}

void NouveauPeopleCardItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    NouveauCardItem::itemChange(change, value);
    // Without a window no picture is requested, so entering one starts the load; a new pixel ratio
    // changes the decode width.
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        loadPicture();
}

void NouveauPeopleCardItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    NouveauCardItem::geometryChange(newGeometry, oldGeometry);
    // The height plays no part in the picture request.
    if (newGeometry.width() != oldGeometry.width())
        loadPicture();
}

// The scale follows the activity, the ring the row's focus, both over
// 180 ms easing out.
void NouveauPeopleCardItem::activityChanged()
{
    const qreal scaleTo = active() && !m_phone ? kActiveScale : 1;
    // m_cardScale holds the target, while scale() is where the card stands now. Starting from the
    // latter lets a card that loses its activity halfway shrink from there instead of jumping.
    if (scaleTo != m_cardScale && isComponentComplete()) {
        const qreal from = scale();
        animateValue(0, 1, kAnimationMs, [this, from, scaleTo](qreal t) {
            setScale(from + (scaleTo - from) * outCubic(t));
        });
    }
    m_cardScale = scaleTo;
    const qreal ringTo = focused() ? 2 : 1;
    if (isComponentComplete())
        animateRing(ringTo);
    requestRedraw(); // the texts' weight and colour
}

void NouveauPeopleCardItem::animateRing(qreal to)
{
    // Stopped before the comparison, since a run still going would carry the width away from a
    // target it happens to equal right now.
    if (m_ringAnimation)
        m_ringAnimation->stop();
    if (m_ringWidth == to)
        return;
    // Outside a window there is nothing to animate for, so the width takes its final value at
    // once.
    if (!window()) {
        m_ringWidth = to;
        requestRedraw();
        return;
    }
    if (!m_ringAnimation) {
        m_ringAnimation = new QVariantAnimation(this);
        m_ringAnimation->setDuration(kAnimationMs);
        m_ringAnimation->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_ringAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_ringWidth = value.toReal();
            requestRedraw();
        });
    }
    // Starts at the width reached so far, so an interrupted change turns round smoothly.
    m_ringAnimation->setStartValue(m_ringWidth);
    m_ringAnimation->setEndValue(to);
    m_ringAnimation->start();
}

// Gives no request while there is no address or no room for the disc; the negated comparisons also
// turn NaN away. An avatar of 168 off a phone asks for a side of 162 with corners of radius 81,
// which makes the picture round.
std::optional<ArtworkRequest> nouveauPeoplePictureRequest(const QString &url, qreal width, qreal avatarSize, bool phone,
                                                          qreal devicePixelRatio)
{
    if (url.isEmpty() || !(width > 0))
        return std::nullopt;
    // The name height only moves the role line, so 0 will do here.
    const qreal side = nouveauPeopleCardLayout(width, avatarSize, phone, 0).disc.width();
    if (!(side > 0))
        return std::nullopt;
    DecodeWidthOptions options;
    options.layoutHeight = side;
    ArtworkRequest request;
    request.source = url;
    request.width = artworkDecodeWidth(side, devicePixelRatio, options);
    request.priority = ImageFetchPriority::Normal;
    // A picture read from a local path goes through no server that would need the authorization.
    request.withAuthorization = !isLocalImagePath(url);
    request.rounding = artworkRounding(side / 2, side, side);
    return request;
}

// Safe to call after any change: an unchanged key returns at once and leaves the shown picture or
// the running load alone.
void NouveauPeopleCardItem::loadPicture()
{
    if (!isComponentComplete())
        return;
    const std::optional<ArtworkRequest> request =
        nouveauPeoplePictureRequest(m_imageUrl, width(), m_avatarSize, m_phone, devicePixelRatio());
    // An empty key stands for no picture wanted, either for lack of a request or of a window.
    const QString key = request && window() ? ArtworkPipeline::memoryKey(*request) : QString();
    if (key == m_pictureKey)
        return;
    // Remembered before the load ends, so repeated calls do not start it twice. A failed load
    // keeps its key too and is not tried again until the request changes.
    m_pictureKey = key;
    if (auto cancel = std::exchange(m_cancel, nullptr))
        cancel->cancel();
    // Cancelling asks the pipeline to stop; this also voids the ticket of the earlier fetch, so a
    // result that still arrives is dropped.
    m_loads.cancel();
    const bool hadPicture = !m_picture.isNull();
    // Cleared at once, so the former person's portrait does not stand under a new name during the
    // load.
    m_picture = QImage();
    if (key.isEmpty()) {
        if (hadPicture) {
            emit pictureChanged();
            requestRedraw();
        }
        return;
    }
    ArtworkService *artwork = ArtworkService::of(this);
    if (!artwork) {
        if (hadPicture)
            emit pictureChanged();
        return;
    }
    // In memory already (the page seen before): drawn in the first frame.
    if (const std::optional<QImage> cached = artwork->pipeline().cached(*request)) {
        showPicture(*cached);
        return;
    }
    if (hadPicture) {
        emit pictureChanged();
        requestRedraw();
    }
    fetch(&artwork->pipeline(), *request);
}

// The request is taken by value because the caller's copy is gone by the time the coroutine
// resumes.
QCoro::Task<> NouveauPeopleCardItem::fetch(ArtworkPipeline *pipeline, ArtworkRequest request)
{
    const FlowTicket ticket = m_loads.start(this);
    auto cancel = std::make_shared<ArtworkCancel>();
    m_cancel = cancel;
    QImage image;
    try {
        image = co_await pipeline->load(std::move(request), cancel);
    } catch (const HttpClientException &error) {
        // No picture: the card shows the person icon.
        qCDebug(lcPeopleCard) << "portrait not loaded:" << error.what();
    }
    // The card may have been destroyed or have moved on to another picture during the wait, so no
    // member may be touched before this check.
    if (!ticket)
        co_return;
    m_cancel.reset();
    if (!image.isNull())
        showPicture(image);
}

void NouveauPeopleCardItem::showPicture(const QImage &decoded)
{
    // The centred square a crop to the disc shows, cut round by the pipeline.
    const QRect crop = centredCropRect(decoded.size(), 1.0).toAlignedRect() & decoded.rect();
    m_picture = crop == decoded.rect() ? decoded : decoded.copy(crop);
    // Opaque pictures keep their format, as premultiplying matters only with an alpha channel.
    if (m_picture.format() != QImage::Format_ARGB32_Premultiplied && m_picture.hasAlphaChannel())
        m_picture = m_picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    emit pictureChanged();
    requestRedraw();
}

// The ring and the disc, with the person icon while no picture shows; one
// image for every card of the same look, size and ring.
QImage NouveauPeopleCardItem::ring(const NouveauPeopleCardLayout &at, qreal dpr) const
{
    const NouveauPeopleCardLook fallback;
    const NouveauPeopleCardLook &look = m_look ? *m_look : fallback;
    const QColor onSurface = look.onSurface();
    // The border's colour switches at once with the focus, while its width follows the animation.
    const QColor border = focused() ? withOpacity(onSurface, 0.96) : withOpacity(onSurface, m_phone ? 0.12 : 0.08);
    const QColor disc = withOpacity(onSurface, 0.06);
    const QColor icon = withOpacity(onSurface, 0.38);
    const bool withIcon = m_picture.isNull() && !look.iconGlyph().isEmpty();
    const QSizeF size = at.portrait.size();
    // The key has to name everything the painting below depends on, or a card would get another
    // card's image. The icon's colour and glyph count only when it is drawn, so cards with
    // pictures share one ring whatever their icon.
    const QString key = QStringLiteral("nouveau-person-ring:%1:%2:%3:%4:%5:%6:%7:%8:%9")
                            .arg(size.width())
                            .arg(dpr)
                            .arg(m_ringWidth)
                            .arg(border.rgba())
                            .arg(disc.rgba())
                            .arg(withIcon ? icon.rgba() : 0u)
                            .arg(withIcon ? look.iconGlyph() + look.iconFamily() : QString())
                            .arg(int(m_phone))
                            .arg(at.disc.width());
    return drawn_text::kept(key, [&] {
        QImage image = drawn_text::canvas(size, dpr);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(QPointF(), size);
        // The border lies inside the box, as a QML Rectangle's does.
        const qreal inset = m_ringWidth / 2;
        // A pen straddles its path, so a ring of width 2 is drawn 1 inside the box and covers
        // exactly the outer 2.
        painter.setPen(QPen(border, m_ringWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(box.adjusted(inset, inset, -inset, -inset));
        // The canvas starts at the portrait's corner, not the card's, so the disc is shifted by
        // that much.
        const QRectF discBox = at.disc.translated(-at.portrait.topLeft());
        painter.setPen(Qt::NoPen);
        painter.setBrush(disc);
        painter.drawEllipse(discBox);
        if (withIcon) {
            QFont font(look.iconFamily());
            font.setPixelSize(std::max(1, int(m_avatarSize * 0.34)));
            painter.setFont(font);
            painter.setPen(icon);
            const qreal side = m_avatarSize * 0.34;
            const QRectF iconBox(discBox.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
            painter.drawText(iconBox, Qt::AlignCenter, look.iconGlyph());
        }
        return image;
    });
}

void NouveauPeopleCardItem::drawImages(QList<DrawnImage> &images)
{
    if (!(width() > 0) || !(m_avatarSize > 0))
        return;
    const NouveauPeopleCardLook fallback;
    const NouveauPeopleCardLook &look = m_look ? *m_look : fallback;
    const qreal dpr = devicePixelRatio();
    // A phone card never counts as lit, so its texts keep one weight and opacity.
    const bool lit = active() && !m_phone;
    const QColor onSurface = look.onSurface();

    drawn_text::Style nameStyle;
    nameStyle.color = withOpacity(onSurface, m_phone ? 0.94 : lit ? 1 : 0.88);
    nameStyle.alignment = Qt::AlignHCenter;
    const QFont nameFont = textFont(m_phone ? 13.5 : look.nameSize(), lit ? QFont::Bold : QFont::DemiBold);
    const drawn_text::Drawn name =
        title().isEmpty() ? drawn_text::Drawn{} : drawn_text::drawnBlock({title(), nameFont, 1, width(), 2}, nameStyle, dpr);
    // The name's lines in whole pixels, as a text item's height rounds up.
    const NouveauPeopleCardLayout at =
        nouveauPeopleCardLayout(width(), m_avatarSize, m_phone, std::ceil(name.lines.height()));

    // The ring image comes first and the portrait after it, over the disc's faint fill.
    images.append({ring(at, dpr), at.portrait});
    if (!m_picture.isNull())
        images.append({m_picture, at.disc});
    if (!name.image.isNull())
        images.append({name.image, QRectF(QPointF(0, at.nameTop), name.image.size() / dpr)});
    // A person without a role gets no second text; the name stays where it is.
    if (!subtitle().isEmpty()) {
        drawn_text::Style roleStyle;
        roleStyle.color = withOpacity(onSurface, m_phone ? 0.58 : lit ? 0.7 : 0.52);
        roleStyle.alignment = Qt::AlignHCenter;
        const QFont roleFont = textFont(m_phone ? 12 : look.roleSize(), QFont::Normal);
        const drawn_text::Drawn role = drawn_text::drawnBlock({subtitle(), roleFont, 1, width(), 2}, roleStyle, dpr);
        if (!role.image.isNull())
            images.append({role.image, QRectF(QPointF(0, at.roleTop), role.image.size() / dpr)});
    }
}

} // namespace tarvo
