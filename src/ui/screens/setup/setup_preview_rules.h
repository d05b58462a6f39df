#pragma once

// The setup previews' pure rules: the design canvas of each form factor, the
// home rows' sizes, the bookshelf's spine count, the overlay opacity, the top
// bar's icons and clock, the metadata wrap, and each item as the miniatures
// read it. SetupPreviewRules hands them to QML.

#include "data/models/shared_models.h"

#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace tarvo {

namespace setup_preview {

enum class Form { tv, desktop, phone };
Form formOf(bool tv, bool phone);

// 960 x 540 on TV, 390 x 844 on a phone, 1280 x 800 on a desktop.
QSizeF designSize(Form form);

// The home rows of a miniature: the card scale, the column's left and top
// insets, the gap between rows and the poster and thumbnail heights.
struct RowsGeometry {
    double scale = 1;
    double left = 0;
    double top = 0;
    double gap = 0;
    double posterHeight = 0;
    double thumbHeight = 0;
};
RowsGeometry homeRows(Form form, bool modern, std::optional<double> gapOverride = std::nullopt);
// The filled part of a progress bar in hundredths (0.35 -> 35).
int progressWeight(double progress);

// The bookshelf in a bar of that size: narrow below 600 wide, the spines'
// and the cover's sizes, the bay around the cover and the spines on each
// side of it (1 to 20).
struct BookshelfGeometry {
    bool narrow = false;
    double spineWidth = 0;
    double spineHeight = 0;
    double coverWidth = 0;
    double coverHeight = 0;
    double bay = 0;
    int perSide = 1;
};
BookshelfGeometry bookshelf(double width, double height);
int spinesPerSide(double width, double height);

// A stored percentage as an opacity: 0 to 1.
double overlayOpacity(qint64 percent);

// Always 24-hour, both fields two digits: "09:05", "21:05".
QString clockText(const QTime &time);

// The top bar's icons, in slot order, and whether it shows the clock: four
// and no clock on a phone, else six and the clock.
QStringList topBarIcons(Form form);
bool topBarShowsClock(Form form);

// One piece of the metadata wrap: a text, a chip (the official rating) or
// the separator before every part but the first.
struct WrapPiece {
    QString text;
    bool chip = false;
    bool separator = false;
    bool operator==(const WrapPiece &) const = default;
};
std::vector<WrapPiece> metadataWrap(const MediaBarSlideItem &item);

// The fields a miniature reads, with the texts and the glow worked out.
QVariantMap itemMap(const MediaBarSlideItem &item);
QVariantList itemMaps(const std::vector<MediaBarSlideItem> &items);

} // namespace setup_preview

class SetupPreviewRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE QSizeF designSize(bool tv, bool phone) const;
    // Width over height of the design canvas.
    Q_INVOKABLE double aspect(bool tv, bool phone) const;
    // {scale, left, top, gap, posterHeight, thumbHeight}; a negative gap: none given.
    Q_INVOKABLE QVariantMap homeRows(bool tv, bool phone, bool modern, double gapOverride = -1) const;
    Q_INVOKABLE int progressWeight(double progress) const;
    Q_INVOKABLE int spinesPerSide(double width, double height) const;
    // {narrow, spineWidth, spineHeight, coverWidth, coverHeight, bay, perSide}
    Q_INVOKABLE QVariantMap bookshelf(double width, double height) const;
    Q_INVOKABLE double overlayOpacity(int percent) const;
    Q_INVOKABLE QStringList topBarIcons(bool tv, bool phone) const;
    Q_INVOKABLE bool topBarShowsClock(bool tv, bool phone) const;
    // The item of a non-empty list at any index, wrapping around.
    Q_INVOKABLE QVariant itemAt(const QVariantList &items, int index) const;
    // "01", "02": a position as two digits.
    Q_INVOKABLE QString number(int index) const;
};

} // namespace tarvo
