#pragma once

#include <QCache>
#include <QImage>

#include <algorithm>
#include <memory>
#include <utility>

namespace tarvo::cards {

// Pieces drawn into images are kept by what they show in a QCache whose
// capacity is in kilobytes of images, so that alike pieces (a grid's years,
// a toolbar's buttons, the detail page's "Play") are drawn once while they
// keep coming. The images are shared, not copied. UI thread only.

// The value kept under `key`, or the one `make` draws, kept from then on;
// `image` gives a value's image, whose size is the value's cost.
template <typename Key, typename Value, typename Make, typename Image>
Value recentOrDrawn(QCache<Key, Value> &recent, Key key, Make &&make, Image &&image)
{
    if (const Value *found = recent.object(key))
        return *found;
    auto drawn = std::make_unique<Value>(make());
    Value copy = *drawn;
    const qsizetype kilobytes = std::max<qsizetype>(1, image(copy).sizeInBytes() / 1024);
    recent.insert(std::move(key), drawn.release(), kilobytes);
    return copy;
}

} // namespace tarvo::cards
