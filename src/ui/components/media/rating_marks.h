#pragma once

// Which ratings an item shows, in which order, and with which text: the
// server's community and critic ratings, the user's own rating and the
// external sources, filtered and ordered by the user's rating settings.

#include "util/models/record_list_model.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace tarvo {

class AggregatedItem;

namespace ratings {

struct RatingInputs {
    // External ratings in the order received (keys such as "imdb", "popcorn").
    QList<QPair<QString, double>> external;
    std::optional<double> community;
    std::optional<int> critic;
    std::optional<double> personal;
    bool enableAdditional = false;
    // Comma-separated source keys.
    QString enabled = QStringLiteral("stars,imdb,tmdb,tomatoes,metacritic");
    // The personal rating on the five-star scale.
    bool personalStars = false;
};

struct RatingMark {
    QString source;
    double value = 0;
    QString valueText;
    QString label;
    // Asset path of the source's icon ("" for none; the star sources draw "★").
    QString iconPath;
    bool operator==(const RatingMark &other) const = default;
};

// A mark as a ratings row's view draws it.
struct RatingMarkRow {
    QString source;
    QString valueText;
    QString label;
    QString icon; // "qrc:/..." or ""
    bool star = false;
    bool personal = false;
    bool operator==(const RatingMarkRow &other) const = default;
};

// "popcorn" is the audience score.
QString normalizeSource(const QString &key);
// A TMDB episode rating is enabled and ordered as the TMDB rating.
QString selectionSource(const QString &key);
// The value when finite, above 0 and not above `maximum`.
std::optional<double> inScale(std::optional<double> value, double maximum);
// Half the value with one decimal and "/5" on the star scale, else one decimal.
QString formatPersonal(double value, bool stars);
// Large marks from 1000 wide, or landscape from 700.
bool largeLayout(double windowWidth, double windowHeight);

QList<RatingMark> collectMarks(const RatingInputs &inputs);

// The inputs of a detail screen for an item: out-of-range server ratings
// dropped, nothing when no rating is left.
std::optional<RatingInputs> detailScreenInputs(const QList<QPair<QString, double>> &external,
                                               const AggregatedItem &item);

// The marks as the view draws them: the community and personal ratings a
// star, the others the source's image.
QList<RatingMarkRow> markRows(const QList<RatingMark> &marks);
// The roles of a mark row: "source", "valueText", "label", "icon", "star",
// "personal".
QList<RecordListModel<RatingMarkRow>::Role> markRoles();

} // namespace ratings
} // namespace tarvo
