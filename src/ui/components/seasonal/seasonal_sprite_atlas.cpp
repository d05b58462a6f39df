/*
 * Paints 32 small sprites into one square image and works out the rectangle each occupies.
 * SeasonalSpriteAtlas::build() takes the cell geometry from layout(), then maps a 32-unit box onto
 * each cell in turn and lets drawSprite() choose the painter for that index. Most sprites are
 * drawn directly with QPainter; four are SeasonalArtwork objects whose path strings come from the
 * helpers at the top, are wrapped in an SVG document and are rendered by QSvgRenderer. The sprite
 * indices tie layout() and drawSprite() together, so both must keep the same numbering.
 */
#include "ui/components/seasonal/seasonal_sprite_atlas.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgRenderer>

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace tarvo {

namespace {

constexpr double pi = std::numbers::pi;
// build() makes a square image whose side is counted in rows, so columns may not exceed rows or
// the last columns would fall outside it.
constexpr int columns = 6;
constexpr int rows = 6; // ⌈32 / 6⌉
const QColor spriteWhite(255, 255, 255);
const QColor veinGrey(0xB0, 0xB0, 0xB0);
const QColor metalGrey(0x9A, 0x9A, 0x9A);

// ---- path data of the artworks ----

QString num(double v) { return QString::number(v, 'f', 2); }

// A circle as two arcs; `clockwise` false winds it the other way (a cut-out
// under the non-zero rule).
QString circle(double cx, double cy, double r, bool clockwise = true)
{
    // Two half circles are needed because an SVG arc whose start and end coincide draws nothing.
    // circle(256, 150, 66) starts at (190, 150), arcs to (322, 150) and comes back.
    const QString sweep = clockwise ? QStringLiteral("1") : QStringLiteral("0");
    return QStringLiteral("M%1 %2 A%3 %3 0 1 %5 %4 %2 A%3 %3 0 1 %5 %1 %2 Z ")
        .arg(num(cx - r), num(cy), num(r), num(cx + r), sweep);
}

QString ellipse(double cx, double cy, double rx, double ry, bool clockwise = true)
{
    const QString sweep = clockwise ? QStringLiteral("1") : QStringLiteral("0");
    return QStringLiteral("M%1 %2 A%3 %4 0 1 %6 %5 %2 A%3 %4 0 1 %6 %1 %2 Z ")
        .arg(num(cx - rx), num(cy), num(rx), num(ry), num(cx + rx), sweep);
}

QString polygon(std::initializer_list<std::pair<double, double>> points)
{
    // The result ends with "Z " so that several shapes can be concatenated as sub-paths of one
    // path string.
    QString d;
    bool first = true;
    for (const auto &[x, y] : points) {
        d += (first ? QStringLiteral("M") : QStringLiteral("L")) + num(x) + QLatin1Char(' ') + num(y) + QLatin1Char(' ');
        first = false;
    }
    return d + QStringLiteral("Z ");
}

// A bar of the given half width from (x0, y0) to (x1, y1).
QString bar(double x0, double y0, double x1, double y1, double halfWidth)
{
    // (nx, ny) is the bar's direction turned by 90 degrees and scaled to halfWidth; the corners
    // lie that far to either side of the two ends. The ends must differ, since len divides. From
    // (236, 90) to (206, 40) with half width 6, len is about 58.3 and the offset about (5.1,
    // -3.1).
    const double len = std::hypot(x1 - x0, y1 - y0);
    const double nx = -(y1 - y0) / len * halfWidth;
    const double ny = (x1 - x0) / len * halfWidth;
    return polygon({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}});
}

// A wedge of a circle from angle a0 to a1 (radians).
QString wedge(double cx, double cy, double r, double a0, double a1)
{
    // The arc flags are fixed to the short way round with increasing angle, so a1 must exceed a0
    // by less than pi. The callers here use pi/4.
    return QStringLiteral("M%1 %2 L%3 %4 A%5 %5 0 0 1 %6 %7 Z ")
        .arg(num(cx), num(cy), num(cx + r * std::cos(a0)), num(cy + r * std::sin(a0)), num(r),
             num(cx + r * std::cos(a1)), num(cy + r * std::sin(a1)));
}

SeasonalArtwork makeBlossom()
{
    const double c = 455.069 / 2;
    QString petals;
    for (int i = 0; i < 5; ++i) {
        // Starting at -pi/2 puts the first petal at the top, because y grows downwards; the others
        // follow in steps of 72 degrees. Petal 0 is centred at about (227.53, 109.53) and reaches
        // up to y = 11.53, still inside the design space.
        const double a = -pi / 2 + i * 2 * pi / 5;
        petals += circle(c + 118 * std::cos(a), c + 118 * std::sin(a), 98);
    }
    petals += circle(c, c, 120);
    petals += circle(c, c, 22, false);
    QString stamen = circle(c, c, 14);
    for (int i = 0; i < 5; ++i) {
        const double a = -pi / 2 + i * 2 * pi / 5;
        const double x = c + 92 * std::cos(a);
        const double y = c + 92 * std::sin(a);
        petals += circle(x, y, 16, false);
        stamen += bar(c, c, c + 70 * std::cos(a), c + 70 * std::sin(a), 5);
        stamen += circle(c + 70 * std::cos(a), c + 70 * std::sin(a), 9);
    }
    return {455.069, {{0xFFFF8882, petals}, {0xFFFFFFFF, stamen}}};
}

SeasonalArtwork makeBee()
{
    const QString rightWing = ellipse(356, 196, 112, 66);
    const QString upperBody = circle(256, 150, 66);
    const QString lowerBand = ellipse(256, 312, 86, 118);
    const QString tail = polygon({{196, 392}, {316, 392}, {256, 470}});
    const QString middleBand = polygon({{172, 280}, {340, 280}, {340, 318}, {172, 318}})
        + polygon({{180, 350}, {332, 350}, {326, 380}, {186, 380}});
    const QString leftWing = ellipse(156, 196, 112, 66);
    const QString tipDetail = circle(452, 196, 14);
    // Each ring is an outer shape plus a smaller one wound the other way: the windings cancel
    // inside, which leaves a band 12 units wide (96 - 84, 76 - 64).
    const QString outline = ellipse(256, 312, 96, 128) + ellipse(256, 312, 84, 116, false) + circle(256, 150, 76)
        + circle(256, 150, 64, false) + bar(236, 90, 206, 40, 6) + bar(276, 90, 306, 40, 6);
    // The list order is the stacking order: the body covers the inner end of the right wing, while
    // the left wing comes later and lies over the body.
    return {512,
            {{0xFFFFF3E6, rightWing},
             {0xFFF0C419, upperBody},
             {0xFFF0C419, lowerBand},
             {0xFF666666, tail},
             {0xFF666666, middleBand},
             {0xFFFFF3E6, leftWing},
             {0xFF000000, tipDetail},
             {0xFF000000, outline}}};
}

SeasonalArtwork makeGhost()
{
    const QString rightArm = ellipse(404, 270, 80, 34);
    // The hem is six quadratic curves running from right to left, with control points alternately
    // at y = 430 and 490. A quadratic goes only halfway to its control point, so the wave swings
    // between 445 and 475.
    const QString body = QStringLiteral(
        "M116 460 L116 220 C116 110 186 40 256 40 C326 40 396 110 396 220 L396 460 "
        "Q372 430 349 460 Q326 490 302 460 Q279 430 256 460 Q233 490 210 460 Q186 430 163 460 Q140 490 116 460 Z ");
    const QString leftArm = ellipse(108, 270, 80, 34);
    const QString rightShadow = ellipse(388, 300, 44, 12);
    const QString leftShadow = ellipse(124, 300, 44, 12);
    const QString mouth = circle(256, 250, 46);
    const QString tongue = ellipse(256, 276, 26, 18);
    const QString sheen = ellipse(196, 130, 30, 46);
    const QString shading = QStringLiteral("M366 150 C386 190 392 240 392 300 L392 452 Q378 436 362 448 L362 300 "
                                           "C362 240 360 190 340 150 Z ");
    return {512.002,
            {{0xFFD6D9DB, rightArm},
             {0xFFE2E5E7, body},
             {0xFFE2E5E7, leftArm},
             {0xFFBAC1C6, rightShadow},
             {0xFFBAC1C6, leftShadow},
             {0xFF123247, mouth},
             {0xFFF15642, tongue},
             {0xFFFFFFFF, sheen},
             {0xFFD6D9DB, shading}}};
}

SeasonalArtwork makeSweet()
{
    const double c = 32;
    const double r = 17;
    QString light;
    // The odd eighths of the disc, 45-90 degrees, 135-180 and so on. The crimson wedges below take
    // the even eighths, so together they fill the circle without overlap.
    for (int i = 1; i < 8; i += 2)
        light += wedge(c, c, r, i * pi / 4, (i + 1) * pi / 4);
    // The inner corner (20, 44) is 16.97 units from the centre, just under the radius of 17, so
    // the wedges painted later hide the joint. The upper end mirrors this at (44, 20).
    const QString lowerEnd = polygon({{20, 44}, {4, 46}, {10, 60}, {18, 54}});
    const QString lowerFold = polygon({{20, 44}, {12, 50}, {18, 54}});
    const QString upperEnd = polygon({{44, 20}, {60, 18}, {54, 4}, {46, 10}});
    const QString upperFold = polygon({{44, 20}, {52, 14}, {46, 10}});
    SeasonalArtwork art{64,
                        {{0xFFF2B5B5, lowerEnd},
                         {0xFFFFE6E8, lowerFold},
                         {0xFFF2B5B5, upperEnd},
                         {0xFFFFE6E8, upperFold}}};
    // Four crimson segments, one layer each, then the light ones.
    for (int i = 0; i < 4; ++i)
        art.layers.append({0xFFF0154F, wedge(c, c, r, i * pi / 2, i * pi / 2 + pi / 4)});
    art.layers.append({0xFFFFE6E8, light});
    return art;
}

// ---- the drawn sprites ----

void radial(QPainter &p, std::initializer_list<std::pair<double, double>> stops)
{
    // The gradient radius equals that of the ellipse, so a stop at 1.0 falls exactly on the rim;
    // both callers give it opacity 0 there to avoid a hard edge.
    QRadialGradient gradient(QPointF(16, 16), 16);
    for (const auto &[at, opacity] : stops) {
        QColor colour = spriteWhite;
        colour.setAlphaF(float(opacity));
        gradient.setColorAt(at, colour);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawEllipse(QPointF(16, 16), 16, 16);
}

QPainterPath starPath(QPointF centre)
{
    QPainterPath path;
    // Ten corners 36 degrees apart, alternating between radius 14 and 6, give five points. Corner
    // 0 is straight up: (16, 2) for a centre of (16, 16).
    for (int i = 0; i < 10; ++i) {
        const double angle = i * pi / 5 - pi / 2;
        const double radius = i % 2 == 0 ? 14 : 6;
        const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

QPen roundPen(const QColor &colour, double width)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void flake(QPainter &p)
{
    p.setPen(roundPen(spriteWhite, 1.7));
    const QPointF centre(16, 16);
    for (int i = 0; i < 6; ++i) {
        const double theta = i * pi / 3;
        const QPointF direction(std::cos(theta), std::sin(theta));
        // The arm ends 13 units out, plus 0.85 for the round cap, which stays within the 16 units
        // to the box edge. The twigs start at 7.5 and reach about 10.7 along the arm.
        p.drawLine(centre, centre + 13 * direction);
        const QPointF from = centre + 7.5 * direction;
        for (double side : {-pi / 4, pi / 4})
            p.drawLine(from, from + 4.5 * QPointF(std::cos(theta + side), std::sin(theta + side)));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(spriteWhite);
    p.drawEllipse(centre, 2, 2);
}

void leafOval(QPainter &p)
{
    QPainterPath path(QPointF(16, 2));
    // The control point at x = 29 pulls the edge only to x = 22.5 at mid-curve, so the leaf is
    // about 13 units wide.
    path.quadTo(QPointF(29, 12), QPointF(16, 28));
    path.quadTo(QPointF(3, 12), QPointF(16, 2));
    path.closeSubpath();
    p.fillPath(path, spriteWhite);
    p.setPen(roundPen(spriteWhite, 1.4));
    p.drawLine(QPointF(16, 27), QPointF(16, 31));
    // The veins are painted after the white shape, which would otherwise cover them.
    p.setPen(roundPen(veinGrey, 1.0));
    p.drawLine(QPointF(16, 5), QPointF(16, 26));
    for (double y : {10.0, 15.0, 20.0}) {
        p.drawLine(QPointF(16, y + 3), QPointF(11, y));
        p.drawLine(QPointF(16, y + 3), QPointF(21, y));
    }
}

void leafMaple(QPainter &p)
{
    const QPainterPath path = starPath(QPointF(16, 15));
    p.fillPath(path, spriteWhite);
    // Stroking the outline over the fill widens the star by 1.25 units all round and rounds its
    // sharp points.
    p.strokePath(path, roundPen(spriteWhite, 2.5));
    p.setPen(roundPen(spriteWhite, 1.6));
    p.drawLine(QPointF(16, 20), QPointF(16, 31));
    p.setPen(roundPen(veinGrey, 0.9));
    for (int i = 0; i < 5; ++i) {
        // These are the angles of the outer corners in starPath(), so each vein runs along a point
        // and stops 3 units short of the unstroked tip.
        const double phi = 2 * pi * i / 5 - pi / 2;
        p.drawLine(QPointF(16, 15), QPointF(16 + 11 * std::cos(phi), 15 + 11 * std::sin(phi)));
    }
}

void flipFrame(QPainter &p, int index)
{
    // Indices 5-10, 11-16 and 17-22 are three shapes with six frames each, turning about the
    // vertical axis from edge-on to face-on. Only the width changes: index 14 has base 11 and x =
    // 0.6. The first frame of each would have width 0, so it is held at 0.12 to stay visible.
    const int base = index < 11 ? 5 : (index < 17 ? 11 : 17);
    const double x = std::max((index - base) / 5.0, 0.12);
    p.setPen(Qt::NoPen);
    if (base == 5) {
        p.setBrush(spriteWhite);
        p.drawRoundedRect(QRectF(16 - 6 * x, 5, 12 * x, 22), 1.5, 1.5);
    } else if (base == 11) {
        p.setBrush(spriteWhite);
        p.drawEllipse(QPointF(16, 16), 7 * x, 7);
    } else {
        QPainterPath path(QPointF(16, 29));
        path.cubicTo(QPointF(6, 23), QPointF(5, 9), QPointF(12, 4));
        path.quadTo(QPointF(14, 6.5), QPointF(16, 7));
        path.quadTo(QPointF(18, 6.5), QPointF(20, 4));
        path.cubicTo(QPointF(27, 9), QPointF(26, 23), QPointF(16, 29));
        path.closeSubpath();
        QLinearGradient gradient(QPointF(16, 6), QPointF(16, 29));
        gradient.setColorAt(0, spriteWhite);
        gradient.setColorAt(1, QColor(0xD8, 0xD8, 0xD8));
        p.save();
        // Moving the axis x = 16 to the origin before scaling keeps the shape centred; scaling
        // alone would pull it towards the left edge. At x = 0.2 a point at 27 lands at 18.2.
        p.translate(16, 16);
        p.scale(x, 1);
        p.translate(-16, -16);
        p.fillPath(path, gradient);
        p.restore();
    }
}

void drawBauble(QPainter &p)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(metalGrey, 0.9));
    p.drawEllipse(QPointF(16, 3.6), 1.6, 1.6);
    p.setPen(Qt::NoPen);
    p.setBrush(metalGrey);
    p.drawRoundedRect(QRectF(13, 5, 6, 4), 1, 1);
    p.setBrush(QColor(0xDA, 0xDA, 0xDA));
    // The ball's top is at y = 8.5 and the cap ends at 9, so painting the ball after the cap
    // closes the gap between them.
    p.drawEllipse(QPointF(16, 18.5), 10, 10);
    p.setBrush(spriteWhite);
    p.drawEllipse(QPointF(12.5, 14.5), 1.75, 2.5);
}

void drawBat(QPainter &p, int frame)
{
    p.setPen(Qt::NoPen);
    p.setBrush(spriteWhite);
    p.drawEllipse(QPointF(16, 17), 4.5, 2.5);
    p.drawEllipse(QPointF(16, 12), 2.8, 2.8);
    p.drawPolygon(QPolygonF({QPointF(14, 11), QPointF(13.6, 7.6), QPointF(15.4, 10.2)}));
    p.drawPolygon(QPolygonF({QPointF(18, 11), QPointF(18.4, 7.6), QPointF(16.6, 10.2)}));
    static constexpr std::array<double, 3> tips{6, 14, 22};
    // The frame changes only the height of the wing tips, from raised (6) to lowered (22); the
    // body is the same in all three.
    const double tipY = tips[std::size_t(std::clamp(frame, 0, 2))];
    for (int s : {-1, 1}) {
        const QPointF tip(16 + 14 * s, tipY);
        const QPointF end(16 + 2.5 * s, 19);
        QPainterPath wing(QPointF(16 + 2 * s, 13.5));
        wing.lineTo(tip);
        QPointF previous = tip;
        // The lower edge from the tip back to the body is cut into thirds, each bowed upwards by a
        // control point 2.5 units above its middle, which gives the scalloped look. For frame 0 on
        // the right, the first third ends at about (26.17, 10.33).
        for (int j = 1; j <= 3; ++j) {
            const QPointF next = tip + (end - tip) * (j / 3.0);
            const QPointF control = (previous + next) / 2 - QPointF(0, 2.5);
            wing.quadTo(control, next);
            previous = next;
        }
        wing.closeSubpath();
        p.drawPath(wing);
    }
}

} // namespace

// ---- SeasonalArtwork ----

QByteArray SeasonalArtwork::svgDocument() const
{
    // Ten significant digits keep a size such as 455.069 exact; the default of six would just
    // suffice for it but leave no room for longer values.
    const QString box = QString::number(viewBox, 'g', 10);
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                                 "viewBox=\"0 0 %1 %1\">")
                      .arg(box);
    for (const Layer &layer : layers) {
        // fromRgba() keeps the alpha byte, which the plain QRgb constructor ignores. The colour is
        // then split: 0xFFFF8882 becomes fill "#ff8882" with fill-opacity "1.000".
        const QColor colour = QColor::fromRgba(layer.argb);
        svg += QStringLiteral("<path fill=\"%1\" fill-opacity=\"%2\" fill-rule=\"nonzero\" d=\"%3\"/>")
                   .arg(colour.name(QColor::HexRgb), QString::number(colour.alphaF(), 'f', 3), layer.pathData);
    }
    svg += QStringLiteral("</svg>");
    return svg.toUtf8();
}

void SeasonalArtwork::paint(QPainter &painter) const
{
    // The document is built and parsed again on each call; build() does this once per artwork. The
    // viewBox scales any design size to the 32-unit box.
    QSvgRenderer renderer(svgDocument());
    renderer.render(&painter, QRectF(0, 0, 32, 32));
}

const SeasonalArtwork &SeasonalArtwork::blossom()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid until
    // the program's static objects are destroyed. The three accessors below work the same way.
    static const SeasonalArtwork art = makeBlossom();
    return art;
}

const SeasonalArtwork &SeasonalArtwork::bee()
{
    static const SeasonalArtwork art = makeBee();
    return art;
}

const SeasonalArtwork &SeasonalArtwork::ghost()
{
    static const SeasonalArtwork art = makeGhost();
    return art;
}

const SeasonalArtwork &SeasonalArtwork::wrappedSweet()
{
    static const SeasonalArtwork art = makeSweet();
    return art;
}

// ---- SeasonalSpriteAtlas ----

SeasonalSpriteSheet SeasonalSpriteAtlas::layout(double devicePixelRatio)
{
    // A ratio that is not finite or not positive counts as 1, and 16 is the ceiling, which bounds
    // the image size.
    const double ratio = std::isfinite(devicePixelRatio) && devicePixelRatio > 0 ? std::min(devicePixelRatio, 16.0) : 1.0;
    SeasonalSpriteSheet sheet;
    // Cells are whole pixels, rounded up: ratio 1.1 gives 35.2, hence 36. The tiny subtraction
    // keeps a product that rounding error left just above an integer from gaining an extra pixel.
    const int cell = int(std::ceil(ratio * 32 - 1e-9));
    const int pitch = cell + 4;
    sheet.cellSize = cell;
    for (int i = 0; i < SeasonalSpriteSheet::spriteCount; ++i) {
        const int col = i % columns;
        const int row = i / columns;
        const std::size_t k = 4 * std::size_t(i);
        // The 2 is the margin before the cell; with the one after it, neighbours are 4 pixels
        // apart. At ratio 1.25 the cell is 40 and the pitch 44, so sprite 7 (column 1, row 1)
        // spans 46 to 86 both ways.
        sheet.rects[k] = float(col * pitch + 2);
        sheet.rects[k + 1] = float(row * pitch + 2);
        sheet.rects[k + 2] = float(col * pitch + 2 + cell);
        sheet.rects[k + 3] = float(row * pitch + 2 + cell);
    }
    return sheet;
}

// Expects the painter to be already mapped to the 32-unit box. The painters called here change pen
// and brush without restoring them, so the caller must save and restore around each sprite. An
// index outside 0-31 draws nothing.
void SeasonalSpriteAtlas::drawSprite(QPainter &p, int index)
{
    switch (index) {
    case 0:
        radial(p, {{0, 1.0}, {0.3, 0.8}, {0.6, 0.25}, {1.0, 0}});
        break;
    case 1:
        flake(p);
        break;
    case 2:
        leafOval(p);
        break;
    case 3:
        leafMaple(p);
        break;
    case 4:
        radial(p, {{0, 1.0}, {0.3, 0.95}, {0.5, 0.5}, {0.75, 0.12}, {1.0, 0}});
        break;
    case 23:
        drawBauble(p);
        break;
    case 24:
        p.fillPath(starPath(QPointF(16, 16)), spriteWhite);
        break;
    case 25:
    case 26:
    case 27:
        drawBat(p, index - 25);
        break;
    case 28:
        SeasonalArtwork::blossom().paint(p);
        break;
    case 29:
        SeasonalArtwork::bee().paint(p);
        break;
    case 30:
        SeasonalArtwork::ghost().paint(p);
        break;
    case 31:
        SeasonalArtwork::wrappedSweet().paint(p);
        break;
    default:
        if (index >= 5 && index <= 22)
            flipFrame(p, index);
        break;
    }
}

SeasonalSpriteAtlas SeasonalSpriteAtlas::build(double devicePixelRatio)
{
    SeasonalSpriteAtlas atlas;
    // The layout must come first, since the image size and every sprite position are derived from
    // it.
    atlas.m_sheet = layout(devicePixelRatio);
    // This keeps the ratio as passed in, not the bounded one layout() worked with.
    atlas.m_ratio = devicePixelRatio;
    const int cell = int(atlas.m_sheet.cellSize);
    const int side = rows * (cell + 4);
    atlas.m_image = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, and the margins are never painted, so they must be
    // cleared here.
    atlas.m_image.fill(Qt::transparent);
    QPainter painter(&atlas.m_image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    for (int i = 0; i < SeasonalSpriteSheet::spriteCount; ++i) {
        const std::size_t k = 4 * std::size_t(i);
        painter.save();
        painter.translate(atlas.m_sheet.rects[k], atlas.m_sheet.rects[k + 1]);
        // Scaling by the rounded cell rather than the ratio makes the sprite fill its cell
        // exactly: at ratio 1.1 the factor is 36/32 = 1.125.
        painter.scale(cell / 32.0, cell / 32.0);
        // Set after the transform, so the clip is in box units. It keeps strokes and soft edges
        // out of the transparent margin.
        painter.setClipRect(QRectF(0, 0, 32, 32), Qt::IntersectClip);
        drawSprite(painter, i);
        painter.restore();
    }
    // The painter must let go of the image before the atlas is handed to the caller.
    painter.end();
    return atlas;
}

void SeasonalSpriteAtlas::dispose()
{
    // Releases the pixels, after which isNull() is true; the sheet keeps its last rectangles.
    m_image = QImage();
    m_ratio = 0;
}

} // namespace tarvo
