#pragma once

// The form of a custom home row (a public list the companion plugin resolves
// to items, kept as a plugin-dynamic entry of home's sections): the labels
// of its sources and types, the form read from a stored row, and the
// description stored for it.

#include "preference/home_section_config.h"

#include <nlohmann/json.hpp>

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvo {

namespace custom_rows {

// "IMDb", "TMDB", "Letterboxd", "MDBList", else the source upper-cased.
QString sourceLabel(const QString &source);
// The list screen's type label ("List", "List from URL", "Diary", ...).
QString typeLabel(const QString &type, const QString &source);
// "Source: TMDB | Type: List"; unreadable data counts as imdb / user_list.
QString rowSubtitle(const std::optional<QString> &additionalData);
// The custom rows of home's sections, in stored order.
QList<HomeSectionConfig> customRowsOf(const QList<HomeSectionConfig> &sections);

// What the dialog edits.
struct Form {
    QString source = QStringLiteral("tmdb");
    QString type = QStringLiteral("user_list");
    QString sortBy = QStringLiteral("none");
    QString sortOrder = QStringLiteral("desc");
    bool showUserRatings = false;
    QString name;
    QString letterboxdUser;
    QString tmdbField;
    QString mdbListUser;
    QString mdbListField;
    bool operator==(const Form &) const = default;
};
// The types a source offers, the first its default.
QStringList typesForSource(const QString &source);
// The dialog's type picker labels.
QString dialogTypeLabel(const QString &source, const QString &type);
// The sort order a sort choice starts with.
QString sortOrderFor(const QString &sortBy);
// The form of a stored row (an "imdb" row opens as a movie-database list;
// a type its source does not offer becomes the source's first).
Form formOf(const HomeSectionConfig &row);
// The row's "params" and its whole description, members in stored order.
nlohmann::ordered_json paramsOf(const Form &form);
QString additionalDataOf(const Form &form);
// The address the companion plugin reads the row's list from.
QString sourceAddressOf(const Form &form);
// The error sentence without the repeated "Constructed URL: <address>".
QString cleanedError(QString sentence, const QString &address);
// Home's sections with `row` replacing the entry whose stable id is
// `replacing` (nothing replaced when none has it), or appended when new.
QList<HomeSectionConfig> withRowSaved(QList<HomeSectionConfig> sections, const HomeSectionConfig &row,
                                      const std::optional<QString> &replacing);

// A custom row's movie-database id from an id or an address.
QString tmdbListId(const QString &input);
// A list-service address's user and list pieces; both empty when it has
// fewer than two pieces.
struct MdbListName {
    QString username;
    QString listname;
    bool operator==(const MdbListName &) const = default;
};
MdbListName mdbListFromAddress(const QString &address);

} // namespace custom_rows

} // namespace tarvo
