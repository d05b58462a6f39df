/*
 * Looks up each button's texts and icon in one constant table and narrows the full set down to the
 * row to show. contextFor condenses preferences and device into a few flags; visibleButtons takes
 * them, gets the user's order and hidden names from the shared ButtonLayout, and drops what
 * isOffered turns down. The table's name strings link the enum to those stored lists.
 * detailAdminActions stands apart and works from its own facts, without the table or the context.
 */
#include "ui/components/buttons/detail_buttons.h"

#include "l10n/app_localizations.h"
#include "preference/button_layout.h"
#include "preference/user_preferences.h"
#include "ui/components/focus/item_context_actions.h"

#include <array>

namespace tarvo {

namespace {

// The pointers refer to string literals, which lets the whole table be a compile-time constant
// that owns no memory.
struct ButtonRow {
    DetailButton button;
    const char *name;
    const char *labelKey;
    const char *icon;
};

// Rows must stand in the order of DetailButton, because row() uses the enum value as the index:
// restart has value 3 and reads the fourth row. A row in the wrong place still compiles but gives
// its neighbours' texts and icons. A new enumerator needs a row at the matching place and a larger
// array size.
constexpr std::array<ButtonRow, 21> kButtons{{
    {DetailButton::seerrRequest, "seerrRequest", "request", "add"},
    {DetailButton::seerrRequest4k, "seerrRequest4k", "request4k", "add"},
    {DetailButton::shuffle, "shuffle", "shuffle", "shuffle_rounded"},
    {DetailButton::restart, "restart", "restart", "restart"},
    {DetailButton::audio, "audio", "audioTrack", "audiotrack"},
    {DetailButton::subtitles, "subtitles", "subtitlesLabel", "subtitles"},
    {DetailButton::version, "version", "version", "video_file"},
    {DetailButton::cast, "cast", "cast", "cast"},
    {DetailButton::trailer, "trailer", "trailer", "movie_outlined"},
    {DetailButton::watchWithGroup, "watchWithGroup", "watchWithGroup", "groups_rounded"},
    {DetailButton::watched, "watched", "watched", "check_circle_outline"},
    {DetailButton::favorite, "favorite", "favorite", "favorite_border"},
    {DetailButton::personalRating, "personalRating", "rate", "star_outline"},
    {DetailButton::playlist, "playlist", "addToPlaylistLabel", "playlist_add"},
    {DetailButton::download, "download", "download", "download_for_offline"},
    {DetailButton::deleteFiles, "deleteFiles", "deleteDownloadedFiles", "delete_outline"},
    {DetailButton::goToSeries, "goToSeries", "goToSeries", "tv"},
    {DetailButton::seerrWatchlist, "seerrWatchlist", "watchlist", "bookmark_border"},
    {DetailButton::seerrReportIssue, "seerrReportIssue", "reportIssue", "report_problem_outlined"},
    {DetailButton::seerrManage, "seerrManage", "manageRequests", "rule"},
    {DetailButton::admin, "admin", "admin", "settings"},
}};

const ButtonRow &row(DetailButton button) { return kButtons[std::size_t(button)]; }

} // namespace

namespace detail_buttons {

DetailButtonContext contextFor(const UserPreferences *preferences, bool tv, bool seerrAvailable,
                               std::optional<bool> syncPlayManager)
{
    DetailButtonContext context;
    context.kidsMode = !preferences || preferences->get(UserPreferences::kidsModeEnabled);
    context.tv = tv;
    context.seerrAvailable = seerrAvailable;
    // The running service's answer outranks the stored setting, even when it is false. The setting
    // is read only without such an answer, and then null preferences mean not available.
    context.syncPlayAvailable =
        syncPlayManager ? *syncPlayManager : preferences && preferences->get(UserPreferences::syncPlayEnabled);
    return context;
}

const QList<DetailButton> &all()
{
    // Filled from the table on the first call and kept for the life of the program, so the
    // returned reference stays valid.
    static const QList<DetailButton> buttons = [] {
        QList<DetailButton> out;
        for (const ButtonRow &r : kButtons)
            out.append(r.button);
        return out;
    }();
    return buttons;
}

QString name(DetailButton button) { return QString::fromLatin1(row(button).name); }

// The comparison is exact and case-sensitive; an unknown name gives no value, which callers must
// handle.
std::optional<DetailButton> fromName(const QString &text)
{
    for (const ButtonRow &r : kButtons)
        if (text == QLatin1String(r.name))
            return r.button;
    return std::nullopt;
}

QString labelKey(DetailButton button) { return QString::fromLatin1(row(button).labelKey); }

QString label(DetailButton button, const AppLocalizations &l10n)
{
    // A negative id means the catalogue has no such message, and the key itself is then shown in
    // place of the label. The message is formatted without arguments, so it should need none.
    const int id = AppLocalizations::messageId(labelKey(button));
    return id < 0 ? labelKey(button) : l10n.formatById(id, {});
}

QString icon(DetailButton button) { return QString::fromLatin1(row(button).icon); }

bool isOffered(DetailButton button, const DetailButtonContext &context)
{
    // Returns before the switch, so TV, request-service and SyncPlay flags play no part in kids
    // mode. Keep these three in step with kidsModeOrder: apart from restart, visibleButtons shows
    // a button in kids mode only if both name it.
    if (context.kidsMode)
        return button == DetailButton::restart || button == DetailButton::shuffle || button == DetailButton::favorite;
    switch (button) {
    case DetailButton::cast:
    case DetailButton::download:
    case DetailButton::deleteFiles:
        return !context.tv;
    case DetailButton::seerrRequest:
    case DetailButton::seerrRequest4k:
    case DetailButton::seerrWatchlist:
    case DetailButton::seerrReportIssue:
    case DetailButton::seerrManage:
        return context.seerrAvailable;
    case DetailButton::watchWithGroup:
        return context.syncPlayAvailable;
    // A new button is offered everywhere unless it gets a case above.
    default:
        return true;
    }
}

// Looks at the button alone, so whether the service is available remains a question for isOffered.
bool availableInSeerrOnly(DetailButton button)
{
    switch (button) {
    case DetailButton::seerrRequest:
    case DetailButton::seerrWatchlist:
    case DetailButton::seerrReportIssue:
    case DetailButton::seerrManage:
    case DetailButton::trailer:
        return true;
    default:
        return false;
    }
}

QList<DetailButton> kidsModeOrder() { return {DetailButton::restart, DetailButton::shuffle, DetailButton::favorite}; }

QList<DetailButton> visibleButtons(const UserPreferences &preferences, const DetailButtonContext &context)
{
    // Kids mode reads neither the hidden list nor the stored order, so a favorite button the user
    // has hidden still shows there.
    const QSet<QString> hidden = context.kidsMode ? QSet<QString>() : detailButtonLayout().hidden(preferences);
    const QList<DetailButton> order =
        context.kidsMode ? kidsModeOrder() : detailButtonLayout().ordered(preferences, all(), &name);
    QList<DetailButton> out;
    for (DetailButton button : order) {
        // Restart is never hidden: it stands wherever its condition holds.
        if (button == DetailButton::restart || (isOffered(button, context) && !hidden.contains(name(button))))
            out.append(button);
    }
    return out;
}

} // namespace detail_buttons

// Both groups run TV, mobile, desktop and must keep the same order, or one form factor would be
// paired with another's list.
const ButtonLayout &detailButtonLayout()
{
    static const ButtonLayout layout(
        {UserPreferences::hiddenDetailButtonsTv, UserPreferences::hiddenDetailButtonsMobile,
         UserPreferences::hiddenDetailButtonsDesktop},
        ButtonLayout::Lists{UserPreferences::detailButtonOrderTv, UserPreferences::detailButtonOrderMobile,
                            UserPreferences::detailButtonOrderDesktop});
    return layout;
}

// The order of the appends is the order of the result. Deleting depends on canDelete alone, so a
// user who is no administrator can get a list with just remove. An administrator on TV with a
// deletable, identifiable item gets remove, identify, changeArtwork.
QList<DetailAdminAction> detailAdminActions(const DetailAdminFacts &facts)
{
    QList<DetailAdminAction> out;
    if (facts.canDelete)
        out.append(DetailAdminAction::remove);
    if (!facts.isAdministrator || !facts.serverAdministration)
        return out;
    if (canIdentifyItemType(facts.itemType))
        out.append(DetailAdminAction::identify);
    if (!facts.tv)
        out.append(DetailAdminAction::editMetadata);
    out.append(DetailAdminAction::changeArtwork);
    return out;
}

} // namespace tarvo
