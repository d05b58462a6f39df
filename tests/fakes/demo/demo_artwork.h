#pragma once

// The demo library's artwork: posters, backdrops, thumbnails, logos,
// library tiles, portraits, album covers and photos, drawn with QPainter
// with the item's title in it (a backdrop, a scene behind a page's own
// texts, without), each item in colours of its own (from its id). Files are kept in the art folder as "<id>-<image type>.png" (photos
// ".jpg"); drawing is safe on a worker thread.

#include <QImage>
#include <QSize>
#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace tarvo::test {

enum class DemoArtKind { poster, square, wide, tile, backdrop, logo, portrait, photo };

// The art folder of a data folder: named after the drawing's version, so a
// changed drawing is made anew (and its new tags make clients fetch it).
QString demoArtFolder(const QString &dataDir);
// The image tag the demo gives an item's image of a type.
QString demoArtTag(const QString &itemId, const QString &imageType);
// Where the art folder keeps an item's image of a type.
QString demoArtFile(const QString &artDir, const nlohmann::json &item, const QString &imageType);
// Draws the item's image of a type into the art folder; false when it cannot be written.
bool writeDemoArt(const QString &artDir, const nlohmann::json &item, const QString &imageType);
// Every image of every item of a library ("Items") and of its users
// ("Users") that is not in the art folder yet.
void writeAllDemoArt(const QString &artDir, const nlohmann::json &library);

QImage drawDemoArt(DemoArtKind kind, const QString &title, const QString &subtitle, const QString &seed, QSize size);
// A landscape picture with a caption (book illustrations, photos).
QImage drawDemoPicture(const QString &caption, const QString &seed, QSize size);
// A comic page of four panels.
QImage drawDemoComicPage(const QString &title, int page, QSize size);

} // namespace tarvo::test
