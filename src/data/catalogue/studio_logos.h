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

struct CompanyEntry;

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
// The companion plugin's production companies as studio logos, each logo's
// address without its query: the token it carries stays out of the rows
// (the artwork pipeline authorises the signed-in server's pictures by header).
QList<StudioCompany> studioCompaniesOf(const QList<CompanyEntry> &companies);
std::optional<QString> studioLogoUrlFor(const QString &studioName, const StudioLogoIndex &index);

} // namespace tarvo
