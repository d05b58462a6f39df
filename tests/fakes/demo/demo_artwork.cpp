/*
 * Draws placeholder artwork for a demo library, and the same item id gives the same colours and
 * shapes on every run. writeAllDemoArt walks the library JSON and passes each image whose file
 * does not exist yet to writeDemoArt. That function lets kindOf pick a layout and pixel size, has
 * drawDemoArt or drawDemoPicture paint it, and saves the result under the name from demoArtFile.
 * The colours and the scattered shapes come from an MD5 hash of the seed, with no random source.
 * No state is kept between calls apart from the files in the art folder, whose name and tags carry
 * kArtVersion.
 */
#include "demo_artwork.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSaveFile>

#include <nlohmann/json.hpp>

#include <cmath>

namespace tarvo::test {

namespace {

using json = nlohmann::json;

// The first four bytes of the seed's MD5, highest byte first, as a number that stays the same
// between runs. The quint8 casts matter: a plain char may be signed, and a byte of 0x80 or more
// would then set all the higher bits too.
quint32 hashOf(const QString &seed)
{
    const QByteArray h = QCryptographicHash::hash(seed.toUtf8(), QCryptographicHash::Md5);
    return quint32(quint8(h[0])) << 24 | quint32(quint8(h[1])) << 16 | quint32(quint8(h[2])) << 8 | quint32(quint8(h[3]));
}

// One seed's three related colours. The deep one fills the foot of the ground and the hills, the
// light one the top, and the accent the glows, figures, rings and logo text.
struct Palette {
    QColor deep;
    QColor light;
    QColor accent;
};

Palette paletteOf(const QString &seed)
{
    // The hue is 0 to 359. The light colour sits 35 degrees further on and the accent opposite,
    // both wrapped: a hue of 340 gives 15 and 160.
    const quint32 h = hashOf(seed);
    const int hue = int(h % 360);
    return {QColor::fromHsv(hue, 170, 70), QColor::fromHsv((hue + 35) % 360, 150, 190),
            QColor::fromHsv((hue + 180) % 360, 120, 240)};
}

// Reads a field as text whether the JSON holds a string or an integer, so an IndexNumber of 3
// becomes "3". A missing key, null, fraction, boolean or nested value gives an empty string, which
// callers treat as nothing to show.
QString text(const json &item, const char *key)
{
    const auto it = item.find(key);
    if (it == item.end())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    if (it->is_number_integer())
        return QString::number(it->get<qint64>());
    return {};
}

// The title in the rectangle, as large as fits (on up to three lines).
void drawTitle(QPainter &p, const QRect &box, const QString &title, int maxPixel, Qt::Alignment align, const QColor &colour,
               bool shadow)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    int pixel = maxPixel;
    QRect needed;
    // Tries sizes from maxPixel down in steps of 2 and stops at the first whose wrapped text fits
    // the box. From 54 the last try is 12, from 33 it is 11. If none fits, the title is drawn at
    // that last size and may run over the box. maxPixel must be above 10, or no pixel size is set
    // at all.
    for (; pixel > 10; pixel -= 2) {
        font.setPixelSize(pixel);
        needed = QFontMetrics(font).boundingRect(box, int(align) | Qt::TextWordWrap, title);
        if (needed.width() <= box.width() && needed.height() <= box.height())
            break;
    }
    p.setFont(font);
    // The shadow goes first, so that the title covers all but its lower right edge.
    if (shadow) {
        p.setPen(QColor(0, 0, 0, 150));
        p.drawText(box.translated(2, 3), int(align) | Qt::TextWordWrap, title);
    }
    p.setPen(colour);
    p.drawText(box, int(align) | Qt::TextWordWrap, title);
}

void drawSubtitle(QPainter &p, const QRect &box, const QString &subtitle, int pixel, Qt::Alignment align)
{
    if (subtitle.isEmpty())
        return;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixel);
    p.setFont(font);
    p.setPen(QColor(255, 255, 255, 210));
    p.drawText(box, int(align) | Qt::TextWordWrap, subtitle);
}

// Paints the whole picture, so it has to come before anything else in a layout. It leaves the
// painter without a pen and with the last glow as brush; later steps must set their own.
void drawGround(QPainter &p, const QSize &size, const Palette &c, quint32 h)
{
    QLinearGradient ground(0, 0, size.width() * 0.3, size.height());
    ground.setColorAt(0, c.light);
    ground.setColorAt(1, c.deep);
    p.fillRect(QRect(QPoint(0, 0), size), ground);
    // A few soft circles, placed by the seed.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        // The product wraps at 32 bits, which gives each circle its own number. Its decimal digits
        // place the circle: on 1280x720, v = 1234567890 gives x = 0.890 of the width, y = 0.567 of
        // the height, and a radius of 0.12 + 34/400 = 0.205 of the longer side, about 262 pixels.
        const quint32 v = h * (2654435761u + quint32(i) * 40503u);
        const qreal x = (v % 1000) / 1000.0 * size.width();
        const qreal y = ((v / 1000) % 1000) / 1000.0 * size.height();
        const qreal r = (0.12 + ((v / 1000000) % 100) / 400.0) * std::max(size.width(), size.height());
        QRadialGradient glow(QPointF(x, y), r);
        QColor a = c.accent;
        a.setAlpha(70);
        glow.setColorAt(0, a);
        // Fades to the same colour at zero alpha, so the circle has no visible rim.
        a.setAlpha(0);
        glow.setColorAt(1, a);
        p.setBrush(glow);
        p.drawEllipse(QPointF(x, y), r, r);
    }
}

void drawFigure(QPainter &p, const QSize &size, const Palette &c)
{
    p.setPen(Qt::NoPen);
    QColor figure = c.accent;
    figure.setAlpha(220);
    p.setBrush(figure);
    const qreal w = size.width();
    const qreal h = size.height();
    // Head and shoulders are placed from the same height with sizes taken from the width, so the
    // gap between them is 0.04 of the width for any picture shape. At 400x600 the head ends at 296
    // and the shoulders start at 312.
    p.drawEllipse(QPointF(w / 2, h * 0.36), w * 0.2, w * 0.2);
    QPainterPath shoulders;
    // As tall as the picture itself, so the lower rounded corners fall below the edge and are cut
    // off.
    shoulders.addRoundedRect(QRectF(w * 0.18, h * 0.36 + w * 0.24, w * 0.64, h), w * 0.25, w * 0.25);
    p.drawPath(shoulders);
}

} // namespace

namespace {
// Raise this with every change to the drawing. writeAllDemoArt skips files that exist, so under
// the old number the old pictures would stay.
constexpr int kArtVersion = 5;
} // namespace

// Builds the path without creating the folder. It must exist before writeDemoArt is called,
// because QSaveFile does not make directories.
QString demoArtFolder(const QString &dataDir) { return QDir(dataDir).filePath(QStringLiteral("art-%1").arg(kArtVersion)); }

QString demoArtTag(const QString &itemId, const QString &imageType)
{
    // The image type is lowered first, so "Primary" and "primary" share a tag; the item id keeps
    // its case. Twelve hex digits are the first 48 bits of the hash.
    return QString::fromLatin1(
        QCryptographicHash::hash((QStringLiteral("demo-art-%1:").arg(kArtVersion) + itemId + u':' + imageType.toLower()).toUtf8(), QCryptographicHash::Md5)
            .toHex()
            .left(12));
}

namespace {

// The image type is tested before the item type, so the logo of an Episode is a logo and the
// Backdrop of a Photo a 1280x720 backdrop. The item type decides for the remaining image types,
// such as Primary. An unknown or missing item type ends as a 400x600 poster. size must not be
// null, as every branch writes to it.
DemoArtKind kindOf(const json &item, const QString &imageType, QSize *size)
{
    const QString type = text(item, "Type");
    const QString image = imageType.toLower();
    if (image == u"logo") {
        *size = QSize(800, 240);
        return DemoArtKind::logo;
    }
    if (image == u"backdrop" || image == u"art") {
        *size = QSize(1280, 720);
        return DemoArtKind::backdrop;
    }
    if (image == u"thumb" || image == u"banner" || image == u"screenshot" || image == u"chapter") {
        *size = QSize(640, 360);
        return DemoArtKind::wide;
    }
    if (type == u"Photo") {
        *size = QSize(1600, 1067);
        return DemoArtKind::photo;
    }
    if (type == u"CollectionFolder") {
        *size = QSize(640, 360);
        return DemoArtKind::tile;
    }
    if (type == u"Episode" || type == u"TvChannel" || type == u"Program"
        || type == u"Recording" || type == u"Trailer") {
        *size = QSize(640, 360);
        return DemoArtKind::wide;
    }
    if (type == u"MusicAlbum" || type == u"Audio" || type == u"MusicArtist" || type == u"Playlist" || type == u"AudioBook") {
        *size = QSize(500, 500);
        return DemoArtKind::square;
    }
    if (type == u"User") {
        *size = QSize(400, 400);
        return DemoArtKind::portrait;
    }
    if (type == u"Person") {
        *size = QSize(400, 600);
        return DemoArtKind::portrait;
    }
    *size = QSize(400, 600);
    return DemoArtKind::poster;
}

QString subtitleOf(const json &item)
{
    const QString type = text(item, "Type");
    // The three values go into one arg call, which fills all places in a single pass; with chained
    // calls a "%2" inside a series name would be replaced as well.
    if (type == u"Episode")
        return QStringLiteral("%1 · S%2 E%3").arg(text(item, "SeriesName"), text(item, "ParentIndexNumber"), text(item, "IndexNumber"));
    if (type == u"Season")
        return text(item, "SeriesName");
    if (type == u"MusicAlbum" || type == u"Audio" || type == u"AudioBook")
        return text(item, "AlbumArtist");
    // The key is checked first because operator[] on a const JSON object requires it to exist. The
    // first person listed is shown.
    if (type == u"Book" && item.contains("People") && item["People"].is_array() && !item["People"].empty())
        return text(item["People"][0], "Name");
    if (type == u"CollectionFolder" || type == u"Person" || type == u"User")
        return {};
    return text(item, "ProductionYear");
}

} // namespace

QString demoArtFile(const QString &artDir, const json &item, const QString &imageType)
{
    // Any spelling of the type leads to one file: "backdrop" and "BACKDROP" both give
    // "<id>-Backdrop.png". The type must not be empty, since its first letter is indexed.
    QString type = imageType.toLower();
    type[0] = type[0].toUpper();
    const bool photo = text(item, "Type") == u"Photo" && type == u"Primary";
    return QDir(artDir).filePath(text(item, "Id") + u'-' + type + (photo ? QStringLiteral(".jpg") : QStringLiteral(".png")));
}

bool writeDemoArt(const QString &artDir, const json &item, const QString &imageType)
{
    QSize size;
    // Fills size too, so it must run before either drawing call.
    const DemoArtKind kind = kindOf(item, imageType, &size);
    const QString id = text(item, "Id");
    const QString title = text(item, "Name");
    const QImage image = kind == DemoArtKind::photo ? drawDemoPicture(title, id, size)
                                                    : drawDemoArt(kind, title, subtitleOf(item), id, size);
    // Replaced in one step: a reader (ffmpeg, a request) never sees it
    // missing or half made, even while another thread draws it too.
    QSaveFile file(demoArtFile(artDir, item, imageType));
    // The order counts: commit puts the finished file in place, and it runs only if opening and
    // encoding succeeded. Otherwise the QSaveFile drops its temporary data and an earlier picture
    // stays as it was. The quality is 85 for JPG, and -1 leaves the PNG default.
    return file.open(QIODevice::WriteOnly)
           && image.save(&file, kind == DemoArtKind::photo ? "JPG" : "PNG", kind == DemoArtKind::photo ? 85 : -1)
           && file.commit();
}

void writeAllDemoArt(const QString &artDir, const json &library)
{
    const auto each = [&artDir](const json &item, const QString &type) {
        // Existence alone is checked, so a changed title or subtitle does not redraw a picture. An
        // image that failed to write is tried again on the next call.
        if (!QFileInfo::exists(demoArtFile(artDir, item, type)))
            writeDemoArt(artDir, item, type);
    };
    for (const json &item : library.value("Items", json::array())) {
        // The keys of ImageTags are the image types to draw; the tag values are not read.
        if (item.contains("ImageTags") && item["ImageTags"].is_object())
            for (auto it = item["ImageTags"].begin(); it != item["ImageTags"].end(); ++it)
                each(item, QString::fromStdString(it.key()));
        // One file serves all backdrops of an item: three tags still give a single "Backdrop"
        // picture.
        if (item.contains("BackdropImageTags") && item["BackdropImageTags"].is_array() && !item["BackdropImageTags"].empty())
            each(item, QStringLiteral("Backdrop"));
    }
    // Users are wrapped as small items of type "User", so the same path draws them as 400x400
    // portraits.
    for (const json &user : library.value("Users", json::array()))
        each({{"Id", user.value("Id", "")}, {"Name", user.value("Name", "")}, {"Type", "User"}}, QStringLiteral("Primary"));
}

QImage drawDemoArt(DemoArtKind kind, const QString &title, const QString &subtitle, const QString &seed, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. The logo paints no ground, so this fill is also what
    // keeps it see-through around the letters.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const Palette c = paletteOf(seed);
    const quint32 h = hashOf(seed);
    const int w = size.width();
    const int ht = size.height();
    switch (kind) {
    case DemoArtKind::logo:
        drawTitle(p, QRect(10, 10, w - 20, ht - 20), title, ht / 2, Qt::AlignCenter, c.accent.lighter(130), true);
        break;
    case DemoArtKind::backdrop: {
        drawGround(p, size, c, h);
        // A horizon, so the backdrop reads as a scene behind the text.
        QPainterPath hills;
        hills.moveTo(0, ht * 0.75);
        // Nine points on a 1280 wide picture, 160 apart. The crest stays between 0.60 and 0.76 of
        // the height, and the seed shifts the wave sideways. The width must be at least 8, or the
        // step is 0 and the loop never ends.
        for (int x = 0; x <= w; x += w / 8)
            hills.lineTo(x, ht * (0.68 + 0.08 * std::sin((x + int(h % 500)) / 120.0)));
        hills.lineTo(w, ht);
        hills.lineTo(0, ht);
        p.setPen(Qt::NoPen);
        p.setBrush(c.deep.darker(160));
        p.drawPath(hills);
        // No words: a page sets its title (the logo) over the backdrop, at
        // either side by the reading direction, and a title painted into the
        // picture read as the title drawn twice.
        break;
    }
    case DemoArtKind::portrait:
        drawGround(p, size, c, h);
        drawFigure(p, size, c);
        drawTitle(p, QRect(w / 12, ht - ht / 5, w - w / 6, ht / 6), title, ht / 12, Qt::AlignCenter, Qt::white, true);
        break;
    case DemoArtKind::square: {
        drawGround(p, size, c, h);
        // Without this the rings would be filled with the glow brush left by drawGround.
        p.setBrush(Qt::NoBrush);
        for (int i = 1; i <= 6; ++i) {
            QColor ring = c.accent;
            // The rings grow stronger outwards, from alpha 65 to 190. The largest reaches into the
            // title's box, so the title is drawn after them.
            ring.setAlpha(40 + 25 * i);
            p.setPen(QPen(ring, 3));
            p.drawEllipse(QPointF(w * 0.5, ht * 0.38), w * 0.06 * i, w * 0.06 * i);
        }
        drawTitle(p, QRect(w / 12, ht * 2 / 3, w - w / 6, ht / 6), title, ht / 10, Qt::AlignCenter, Qt::white, true);
        drawSubtitle(p, QRect(w / 12, ht * 5 / 6, w - w / 6, ht / 8), subtitle, ht / 18, Qt::AlignHCenter | Qt::AlignTop);
        break;
    }
    case DemoArtKind::tile:
        // Cards of libraries may show only the middle of the tile, as
        // tall as a poster: the name fits there.
        drawGround(p, size, c, h);
        // On 640x360 the middle part is 240 wide, and the box takes x = 212 with a width of 216, a
        // margin of 12 on each side.
        drawTitle(p, QRect((w - ht * 2 / 3) / 2 + ht / 30, ht / 4, ht * 2 / 3 - ht / 15, ht / 2), title, ht / 7, Qt::AlignCenter,
                  Qt::white, true);
        break;
    case DemoArtKind::wide:
        drawGround(p, size, c, h);
        drawTitle(p, QRect(w / 14, ht / 5, w - w / 7, ht / 2), title, ht / 5, Qt::AlignCenter, Qt::white, true);
        drawSubtitle(p, QRect(w / 14, ht * 3 / 4, w - w / 7, ht / 5), subtitle, ht / 12, Qt::AlignHCenter | Qt::AlignTop);
        break;
    // writeDemoArt sends photos to drawDemoPicture, so the photo kind gets here by a direct call
    // and is then laid out as a poster.
    case DemoArtKind::poster:
    case DemoArtKind::photo:
        drawGround(p, size, c, h);
        // Darkens the lower two fifths so that white text reads on any palette.
        p.fillRect(QRect(0, ht * 3 / 5, w, ht * 2 / 5), QColor(0, 0, 0, 70));
        drawTitle(p, QRect(w / 12, ht * 3 / 5 + ht / 30, w - w / 6, ht / 4), title, ht / 11, Qt::AlignHCenter | Qt::AlignBottom,
                  Qt::white, true);
        drawSubtitle(p, QRect(w / 12, ht - ht / 8, w - w / 6, ht / 10), subtitle, ht / 26, Qt::AlignHCenter | Qt::AlignTop);
        break;
    }
    // The painter points at the image, so it must finish before the image is returned.
    p.end();
    return image;
}

QImage drawDemoPicture(const QString &caption, const QString &seed, QSize size)
{
    // Needs no fill first, because the sky covers every pixel.
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const Palette c = paletteOf(seed);
    const quint32 h = hashOf(seed);
    const int w = size.width();
    const int ht = size.height();
    QLinearGradient sky(0, 0, 0, ht);
    sky.setColorAt(0, c.light.lighter(120));
    sky.setColorAt(1, c.accent);
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 236, 170));
    p.drawEllipse(QPointF(w * (0.2 + (h % 60) / 100.0), ht * 0.3), ht * 0.09, ht * 0.09);
    // Drawn from back to front, each layer lower than the last (0.55, 0.67, 0.79 of the height)
    // and over it. The factors are 160, 120 and 80; lighter() with a value below 100 darkens, so
    // the nearest hills are the darkest.
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath hills;
        const qreal base = ht * (0.55 + 0.12 * layer);
        hills.moveTo(0, base);
        const auto crest = [&](qreal x) { return base - ht * 0.06 * std::sin(x / (90.0 + 40 * layer) + (h % 7) + layer); };
        // The step is at least 1, so a narrow comic panel cannot stall the loop. It stops short of
        // the right edge, which the lineTo after it adds.
        for (int x = 0; x < w; x += std::max(1, w / 24))
            hills.lineTo(x, crest(x));
        hills.lineTo(w, crest(w));
        hills.lineTo(w, ht);
        hills.lineTo(0, ht);
        p.setBrush(c.deep.lighter(160 - 40 * layer));
        p.drawPath(hills);
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(std::max(12, ht / 18));
    p.setFont(font);
    p.setPen(QColor(255, 255, 255, 230));
    p.drawText(QRect(ht / 30, ht - ht / 8, w - ht / 15, ht / 10), Qt::AlignLeft | Qt::AlignVCenter, caption);
    p.end();
    return image;
}

QImage drawDemoComicPage(const QString &title, int page, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(250, 246, 235));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const int w = size.width();
    const int ht = size.height();
    const int m = w / 20;
    // Two columns share the width with three margins. At 1000x1500 the margin is 50 and a panel
    // 425x600; columns start at 50 and 525, rows at 100 and 750, which leaves strips for the title
    // above and the page number below.
    const int panelW = (w - 3 * m) / 2;
    const int panelH = (ht - 4 * m) / 2 - m;
    for (int i = 0; i < 4; ++i) {
        const QRect panel(m + (i % 2) * (panelW + m), 2 * m + (i / 2) * (panelH + m), panelW, panelH);
        // The seed joins title, page and panel, so each panel has its own scene and a page looks
        // the same whenever it is drawn. The empty caption leaves the scene without words.
        const QImage scene = drawDemoPicture(QString(), QStringLiteral("%1-%2-%3").arg(title).arg(page).arg(i), panel.size());
        p.drawImage(panel, scene);
        p.setPen(QPen(Qt::black, 5));
        // The brush is still white from the balloon of the previous panel; without this reset the
        // frame would paint over the scene from the second panel on.
        p.setBrush(Qt::NoBrush);
        p.drawRect(panel);
        // A speech balloon.
        const QRect balloon(panel.left() + panel.width() / 10, panel.top() + panel.height() / 10, panel.width() * 3 / 5,
                            panel.height() / 4);
        p.setBrush(Qt::white);
        p.setPen(QPen(Qt::black, 3));
        p.drawEllipse(balloon);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(std::max(12, balloon.height() / 4));
        font.setBold(true);
        p.setFont(font);
        p.drawText(balloon, Qt::AlignCenter, QStringLiteral("Panel %1!").arg(i + 1));
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(m);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(m, m / 4, w - 2 * m, m * 3 / 2), Qt::AlignLeft | Qt::AlignVCenter, title);
    p.drawText(QRect(m, ht - m * 3 / 2, w - 2 * m, m * 5 / 4), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1").arg(page));
    p.end();
    return image;
}

} // namespace tarvo::test
