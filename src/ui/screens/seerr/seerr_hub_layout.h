#pragma once

// The request service's requests hub apart from any window: the poster grid's
// columns and tile sizes, where a focused tile's row scrolls to, when the
// next page loads, the insets, and what a request or issue card shows (its
// status label and colour, its actions, its names and dates).

#include "data/requests/seerr_records.h"
#include "preference/preference_enum_types.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvo {

class AppLocalizations;
struct SeerrMediaSummary;

// The theme colour a status is drawn in.
namespace SeerrStatusTones {
Q_NAMESPACE
QML_NAMED_ELEMENT(SeerrStatusTone)
enum class Tone { Available, Requested, Pending, Error, Accent };
Q_ENUM_NS(Tone)
} // namespace SeerrStatusTones
using SeerrStatusTone = SeerrStatusTones::Tone;

// What a request card offers.
namespace SeerrCardActionSets {
Q_NAMESPACE
QML_NAMED_ELEMENT(SeerrCardActions)
enum class Actions { None, Busy, ApproveDecline, Retry };
Q_ENUM_NS(Actions)
} // namespace SeerrCardActionSets
using SeerrCardActions = SeerrCardActionSets::Actions;

namespace seerr_hub {

struct TileGrid {
    int columns = 1;
    double tileWidth = 0;
    double tileHeight = 0;
    double columnSpacing = 0;
    double rowSpacing = 0;
    static constexpr double topPadding = 12;
};
// Tiles at most 150 (TV) or 220 wide at scale 1, as many as fit `width`.
TileGrid tileGrid(double scale, double width, bool tv);
// The offset that brings the row of tile `index` to the top, within 0 .. maxExtent.
double snapOffset(const TileGrid &grid, int index, double maxExtent);
// Within 400 px of the end the next page is asked for.
bool nearEnd(double offset, double maxExtent);

// The lists' left edge: 72 with the navigation bar on the left (16 on a phone), else 16.
double leftInset(pref::NavbarPosition navbar, bool phone);
// The tab headers' padding.
double tabsLeft(pref::NavbarPosition navbar, bool phone);
double tabsTop(pref::NavbarPosition navbar, bool tv, bool phone, double safeTop);

struct StatusInfo {
    QString label;
    SeerrStatusTone tone = SeerrStatusTone::Accent;
    bool operator==(const StatusInfo &other) const = default;
};
StatusInfo requestStatus(const SeerrRequest &request, const AppLocalizations &l10n);
SeerrCardActions requestActions(const SeerrRequest &request, bool canManage, bool actioning);

// The media's title, else its name, else the summary's, else "Unknown".
QString requestTitle(const std::optional<SeerrMedia> &media, const std::optional<SeerrMediaSummary> &summary,
                     const AppLocalizations &l10n);
std::optional<QString> posterPath(const std::optional<SeerrMedia> &media, const std::optional<SeerrMediaSummary> &summary);
// A user's display name, else user name, else e-mail, else "Unknown"; the
// catalogue's "Unknown" without a user.
QString userName(const std::optional<SeerrUser> &user, const AppLocalizations &l10n);
// The short local date of an ISO time; empty when there is none.
QString shortDate(const std::optional<QString> &iso, const QLocale &locale);

QString issueTypeLabel(qint64 issueType, const AppLocalizations &l10n);
QString issueScopeLabel(const SeerrIssue &issue, const AppLocalizations &l10n);
// The kind, upper-cased on a card, and " · " with the scope when it has one.
QString issueKindLine(const SeerrIssue &issue, const AppLocalizations &l10n, bool upperCase);
StatusInfo issueStatus(const SeerrIssue &issue, const AppLocalizations &l10n);

} // namespace seerr_hub
} // namespace tarvo
