import QtQuick
import TarvoTV

// An item's ratings as a wrapped row of marks, chosen and ordered by the
// user's rating settings (RatingsRowModel).
RatingMarks {
    id: root
    property alias ratings: model.ratings
    property alias communityRating: model.communityRating
    property alias criticRating: model.criticRating
    property alias personalRating: model.personalRating
    property alias enableAdditionalRatings: model.enableAdditionalRatings
    property alias enabledRatings: model.enabledRatings
    property alias personalStars: model.personalStars

    marks: model.marks

    RatingsRowModel { id: model }
}
