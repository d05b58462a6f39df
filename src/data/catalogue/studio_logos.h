#pragma once

// Which production company's logo stands for a studio of an item: the
// server's studio names and the companies' names are often written
// differently (case, punctuation, a suffix such as "Ltd."), so a name is
// looked up exactly (trimmed, lower case), then without anything but the
// letters a to z and the digits, then by the longest prefix relation
// between those forms. Pure; shared by the detail layouts.

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace tarvo {

struct StudioCompany {
    std::optional<QString> logoUrl; // only companies with a logo have one
    QString name;
};

struct StudioLogoIndex {
    // In insertion order; a later company of the same key replaces the URL.
    QList<std::pair<QString, QString>> byName;
    QList<std::pair<QString, QString>> byNormalizedName;
};

// Lower case, only a to z and 0 to 9 kept.
QString normalizeStudioName(const QString &name);
StudioLogoIndex studioLogoIndex(const QList<StudioCompany> &companies);
std::optional<QString> studioLogoUrlFor(const QString &studioName, const StudioLogoIndex &index);

} // namespace tarvo
