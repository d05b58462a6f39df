#pragma once

// The card image choices of the browsing screens' display dialogs as QML
// names them (`CardImage.Banner`, `CardImage.Large`): each value is the
// preference's own, so the screens' integer properties compare with them.

#include "preference/preference_enum_types.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

namespace CardImageChoices {
Q_NAMESPACE
QML_NAMED_ELEMENT(CardImage)
enum class Type {
    Poster = int(pref::ImageType::poster),
    Thumb = int(pref::ImageType::thumb),
    Banner = int(pref::ImageType::banner),
};
Q_ENUM_NS(Type)
enum class Size {
    Small = int(pref::PosterSize::small),
    Medium = int(pref::PosterSize::medium),
    Large = int(pref::PosterSize::large),
    ExtraLarge = int(pref::PosterSize::extraLarge),
};
Q_ENUM_NS(Size)
} // namespace CardImageChoices

} // namespace tarvo
