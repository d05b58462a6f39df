#pragma once

// The shuffle overlay's geometry and texts that follow from an item alone:
// the width and spacing of the cards on each form factor, the card's image,
// the runtime and the tagline of the info panel.

#include <QString>

#include <chrono>
#include <optional>

namespace tarvo {

class AggregatedItem;
class ImageApi;

namespace shuffle {

enum class FormFactor { tv, desktop, phone };

FormFactor currentFormFactor();

struct CardRow {
    double cardWidth = 0;
    double spacing = 0;       // between neighbouring cards
    double selectedScale = 1; // the selected card's scale (the others 0.9)
};

// The desktop and TV row for n cards in an area of width by height.
CardRow desktopRow(FormFactor form, double width, double height, int n);
// The phone page view's card width.
double phoneCardWidth(double width);

// The image the card asks for, empty when the item has none.
QString cardImageUrl(const AggregatedItem &item, const ImageApi &images, FormFactor form, double cardWidth,
                     double aspectRatio);
// The cache key of a card's image: server id, id, width and aspect ratio.
QString cardImageKey(const AggregatedItem &item, double cardWidth, double aspectRatio);

// "45m", "2h 5m", "1h 0m".
QString formatRuntime(std::chrono::microseconds runtime);
// The overview, else the subtitle, else a sentence about the item's type.
QString description(const AggregatedItem &item);

} // namespace shuffle
} // namespace tarvo
