#pragma once

// The secondary buttons of a detail page's action row: which exist, how they
// are labelled, which a device or user may be offered at all, which stay on a
// page showing only a request-service title, and the administrator actions
// behind the admin button. The order and hiding per form factor are the
// user's (detailButtonLayout).


#include <QList>
#include <QString>

#include <optional>

namespace tarvo {

class AppLocalizations;
class ButtonLayout;
class UserPreferences;

enum class DetailButton {
    seerrRequest,
    seerrRequest4k,
    shuffle,
    restart,
    audio,
    subtitles,
    version,
    cast,
    trailer,
    watchWithGroup,
    watched,
    favorite,
    personalRating,
    playlist,
    download,
    deleteFiles,
    goToSeries,
    seerrWatchlist,
    seerrReportIssue,
    seerrManage,
    admin,
};

// What decides whether a button may be offered; the composition root fills it
// from the preferences, the device and the plugin.
struct DetailButtonContext {
    bool kidsMode = false;
    bool tv = false;
    bool seerrAvailable = false;
    bool syncPlayAvailable = false;
};

namespace detail_buttons {

// The context of this device and user. Without readable preferences the
// kids-mode rules apply: a child's profile never falls open. syncPlayManager:
// the group-watching service's own answer when it runs.
DetailButtonContext contextFor(const UserPreferences *preferences, bool tv, bool seerrAvailable,
                               std::optional<bool> syncPlayManager = std::nullopt);

// Every button in declaration order (the order when the user set none).
const QList<DetailButton> &all();
// The value name the hidden and order lists hold ("personalRating").
QString name(DetailButton button);
std::optional<DetailButton> fromName(const QString &name);
// The catalogue key of the button's label, and the label itself.
QString labelKey(DetailButton button);
QString label(DetailButton button, const AppLocalizations &l10n);
// The icon's name in the icon set.
QString icon(DetailButton button);
bool isOffered(DetailButton button, const DetailButtonContext &context);
// The buttons that stay on a page showing only a request-service title.
bool availableInSeerrOnly(DetailButton button);
// The buttons, in their order, in kids mode.
QList<DetailButton> kidsModeOrder();
// The offered buttons not hidden for this form factor, in the user's order
// (kids mode: its own order). Restart is never hidden.
QList<DetailButton> visibleButtons(const UserPreferences &preferences, const DetailButtonContext &context);

} // namespace detail_buttons

const ButtonLayout &detailButtonLayout();

enum class DetailAdminAction { remove, identify, editMetadata, changeArtwork };

struct DetailAdminFacts {
    bool canDelete = false;
    bool isAdministrator = false;
    bool tv = false;
    QString itemType;
    bool serverAdministration = false; // the server's administration interfaces answer
};

// Delete when the item may be deleted; for an administrator on a server with
// administration interfaces also
// identify (identifiable types), edit metadata (not on TV) and change artwork.
QList<DetailAdminAction> detailAdminActions(const DetailAdminFacts &facts);

} // namespace tarvo
