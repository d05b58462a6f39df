/*
 * Keeps one working list, m_sections, that loading, editing and discovery all change in place and
 * that persist renumbers and writes to the preferences. A user's move, toggle or reset ends in
 * save, which first brings the rows' own switches in step, then writes the list with a push, then
 * has home reload. Loading and discovery write without a push, and only when they find something
 * changed. load has to come first, since the other operations work on the list it builds. Indices
 * are places in the full list, while positions count only the shown entries, and visibleIndices
 * translates between them. refresh suspends while it waits for the server, so it checks its ticket
 * before it touches the editor again.
 */
#include "data/home_sections/home_sections_editor.h"

#include "util/models/list_extensions.h"

#include "data/services/plugin_home_sections.h"
#include "data/viewmodels/home_sections.h"
#include "preference/preference_enums.h"
#include "preference/seerr_preferences.h"
#include "preference/seerr_row_config.h"
#include "preference/user_preferences.h"

#include <async_support/detached_task.h>

#include "server_core/errors.h"

#include <QHash>
#include <QLoggingCategory>

#include <algorithm>
#include <cstdlib>
#include <vector>

Q_LOGGING_CATEGORY(lcHomeSectionsEditor, "tarvotv.settings.homesections.editor")

namespace tarvo {

using D = PreferenceDeclarations;
using pref::HomeSectionKind;
using pref::HomeSectionPluginSource;
using pref::HomeSectionType;

namespace {

// Compares enumerator values with both ends included, so the groups built on it depend on the
// declaration order of HomeSectionType. A type inserted between two ends joins that group without
// any change here.
bool between(HomeSectionType type, HomeSectionType first, HomeSectionType last)
{
    return int(type) >= int(first) && int(type) <= int(last);
}

// The row switch a built-in entry writes at every save (the calendars have
// switches of their own that this page leaves alone).
std::optional<Preference<bool>> savedSwitchOf(HomeSectionType type)
{
    // With nothing returned, syncIndividualPreferences skips the calendars, and a toggle of one
    // changes only its entry in the list.
    if (type == HomeSectionType::radarrCalendar || type == HomeSectionType::sonarrCalendar)
        return std::nullopt;
    return plugin_home::rowEnabledPreference(type);
}

// The section name that mergeDiscovered puts into each discovered entry. Custom rows get an empty
// name; refresh does not discover them.
QString sectionNameOf(HomeSectionPluginSource source)
{
    switch (source) {
    case HomeSectionPluginSource::playlists: return QStringLiteral("playlist");
    case HomeSectionPluginSource::genres: return QStringLiteral("genre");
    case HomeSectionPluginSource::collections: return QStringLiteral("collection");
    case HomeSectionPluginSource::custom: break;
    }
    return {};
}

// Finds the first built-in entry of a type, -1 when there is none. Plugin rows are passed over
// even if their type field happens to match.
int indexOfType(const QList<HomeSectionConfig> &sections, HomeSectionType type)
{
    for (int i = 0; i < sections.size(); ++i) {
        if (sections[i].kind == HomeSectionKind::builtin && sections[i].type == type)
            return i;
    }
    return -1;
}

// The default value stands for "no block to keep together", and first then stays at -1.
struct Pair {
    int first = -1; // the smaller index
    bool merged = false;
};

// Reports a pair only when its merge is on, both entries exist and they are direct neighbours.
// Either order counts: an anchor at 4 and a partner at 3 give first = 3.
Pair pairOf(const QList<HomeSectionConfig> &sections, bool on, HomeSectionType anchor, HomeSectionType partner)
{
    const int a = indexOfType(sections, anchor);
    const int b = indexOfType(sections, partner);
    if (!on || a < 0 || b < 0 || std::abs(a - b) != 1)
        return {};
    return {std::min(a, b), true};
}

// Takes its arguments by value because the coroutine can outlive the caller's expressions, and the
// frame must own them across the suspension.
QCoro::Task<std::optional<QList<DiscoveredRow>>> discoverIfShown(std::shared_ptr<HomeSectionsSource> source,
                                                                 HomeSectionPluginSource kind, bool shown,
                                                                 QStringList genreItemTypes)
{
    // A kind that is switched off yields an empty list, not an absent one. mergeDiscovered then
    // finds none of its stored rows in the result and removes those of this server, whereas an
    // absent result makes refresh skip the merge and leave the rows as they are.
    if (!shown)
        co_return QList<DiscoveredRow>{};
    co_return co_await source->discover(kind, std::move(genreItemTypes));
}

} // namespace

bool home_sections::isImdbType(HomeSectionType type)
{
    return HomeSections::isImdbSectionType(type);
}

bool home_sections::isTmdbType(HomeSectionType type)
{
    return HomeSections::isTmdbSectionType(type);
}

bool home_sections::isSeerrType(HomeSectionType type)
{
    return between(type, HomeSectionType::seerrRecentRequests, HomeSectionType::seerrNetworks);
}

bool home_sections::isFavoriteType(HomeSectionType type)
{
    return HomeSections::isFavoriteSectionType(type);
}

bool home_sections::isSinceYouWatchedType(HomeSectionType type)
{
    return between(type, HomeSectionType::sinceYouWatched1, HomeSectionType::sinceYouWatched5);
}

// Ranks entries for insertion; the numbers matter only relative to each other. Built-ins without a
// group of their own, such as the calendars, fall through to 1 and so go in ahead of the later
// groups. Discovered rows share the number of the matching built-in, which puts new ones behind
// it.
int home_sections::categoryOf(const HomeSectionConfig &entry)
{
    if (entry.kind == HomeSectionKind::pluginDynamic) {
        switch (entry.pluginSource) {
        case HomeSectionPluginSource::collections: return 2;
        case HomeSectionPluginSource::genres: return 4;
        case HomeSectionPluginSource::playlists: return 5;
        case HomeSectionPluginSource::custom: return 7;
        }
        return 7;
    }
    if (entry.type == HomeSectionType::collections)
        return 2;
    if (isFavoriteType(entry.type))
        return 3;
    if (entry.type == HomeSectionType::genres || entry.type == HomeSectionType::studios)
        return 4;
    if (entry.type == HomeSectionType::playlists)
        return 5;
    if (isSeerrType(entry.type))
        return 6;
    return 1;
}

QList<HomeSectionConfig> home_sections::sortedEnabledAboveDisabled(const QList<HomeSectionConfig> &entries)
{
    return tarvo::sortedEnabledAboveDisabled(entries);
}

HomeSectionsEditor::HomeSectionsEditor(Collaborators collaborators, QObject *parent)
    : QObject(parent), m_c(std::move(collaborators))
{
    // Checked once here because the other methods dereference the preferences without a test. The
    // remaining collaborators may be absent and are tested where they are used.
    if (!m_c.preferences)
        throw std::invalid_argument("HomeSectionsEditor needs the preferences");
}

HomeSectionsEditor::~HomeSectionsEditor() = default;

// Gives the value of the preference that overrules the stored entry, or nothing when the entry's
// own flag decides. load, ensureBuiltinsPresent and returned all ask here, so a type added to this
// method is covered in each of them.
std::optional<bool> HomeSectionsEditor::authoritativeEnabled(HomeSectionType type) const
{
    if (type == HomeSectionType::seasonal)
        return m_c.preferences->get(D::seasonalRowEnabled);
    // The dereference relies on each IMDb type having a row preference; a type without one must
    // not pass isImdbType.
    if (home_sections::isImdbType(type))
        return m_c.preferences->get(*plugin_home::rowEnabledPreference(type));
    return std::nullopt;
}

void HomeSectionsEditor::load()
{
    QList<HomeSectionConfig> stored = HomeSectionConfig::fromJsonString(m_c.preferences->get(D::homeSectionsJson));
    m_mediaBar.reset();
    QList<HomeSectionConfig> sections;
    for (const HomeSectionConfig &entry : stored) {
        // The media bar entry stays out of the editable list, so it takes no part in sorting or
        // moving. The first one found is kept for persist to write back, and further ones are
        // dropped.
        if (entry.type == HomeSectionType::mediaBar) {
            if (!m_mediaBar)
                m_mediaBar = entry;
            continue;
        }
        sections.append(entry);
    }
    // A stable sort, so entries with equal order numbers keep the sequence they were stored in.
    std::stable_sort(sections.begin(), sections.end(),
                     [](const HomeSectionConfig &a, const HomeSectionConfig &b) { return a.order < b.order; });
    // The overruling values must be in place before the enabled sort below, or a row would be
    // grouped by an outdated flag.
    for (HomeSectionConfig &entry : sections) {
        if (const std::optional<bool> value = authoritativeEnabled(entry.type))
            entry = entry.copyWith(*value);
    }
    m_sections = sections;
    const bool added = ensureBuiltinsPresent();
    // The ids are noted after the missing built-ins went in, so that the comparison below shows
    // only what the enabled sort moved; additions are reported by the flag.
    QStringList before;
    for (const HomeSectionConfig &entry : std::as_const(m_sections))
        before.append(entry.stableId());
    m_sections = home_sections::sortedEnabledAboveDisabled(m_sections);
    bool reordered = false;
    for (int i = 0; i < m_sections.size(); ++i)
        reordered = reordered || m_sections[i].stableId() != before[i];
    // Comes after the enabled sort, which can pull a pair apart when only one of its halves is
    // switched on.
    enforceMergeAdjacency();
    if (added || reordered)
        persist(false);
    emit sectionsChanged();
}

// Walks the enumerators from 0 up to none, which therefore has to remain the last one, with no
// gaps before it. A missing type comes in switched off unless its own preference says otherwise.
// The result tells load whether there is something new to write.
bool HomeSectionsEditor::ensureBuiltinsPresent()
{
    QSet<HomeSectionType> present;
    for (const HomeSectionConfig &entry : std::as_const(m_sections)) {
        if (entry.kind == HomeSectionKind::builtin)
            present.insert(entry.type);
    }
    // Provisional order numbers continue after the existing entries: with 5 entries, the third one
    // added gets 5 + 2 = 7. The place in the list is decided by category, and persist later
    // replaces these numbers with the real indices.
    const int base = int(m_sections.size());
    int added = 0;
    for (int t = 0; t <= int(HomeSectionType::none); ++t) {
        const auto type = HomeSectionType(t);
        if (type == HomeSectionType::none || type == HomeSectionType::mediaBar || present.contains(type))
            continue;
        addSection(HomeSectionConfig::builtin(type, authoritativeEnabled(type).value_or(false), base + added));
        ++added;
    }
    return added > 0;
}

// Inserts behind the last entry whose category is not higher, searching from the end because a
// user's order need not follow the categories. With categories 1, 3, 4, 1 and a new entry of
// category 2, the final 1 matches and the entry goes to the end. When no entry qualifies it goes
// to the front.
void HomeSectionsEditor::addSection(const HomeSectionConfig &entry)
{
    const int category = home_sections::categoryOf(entry);
    int at = 0;
    for (int i = int(m_sections.size()) - 1; i >= 0; --i) {
        if (home_sections::categoryOf(m_sections[i]) <= category) {
            at = i + 1;
            break;
        }
    }
    m_sections.insert(at, entry);
}

// Brings the second half of each merged pair directly behind its anchor. Halves that already touch
// are left alone in whichever order they stand, and a pair with its merge off or a half missing is
// skipped.
void HomeSectionsEditor::enforceMergeAdjacency()
{
    const auto keepNext = [this](bool on, HomeSectionType anchor, HomeSectionType moved) {
        if (!on)
            return;
        const int a = indexOfType(m_sections, anchor);
        const int b = indexOfType(m_sections, moved);
        if (a < 0 || b < 0 || std::abs(a - b) == 1)
            return;
        const HomeSectionConfig entry = m_sections.takeAt(b);
        // The anchor is looked up again because taking out an earlier entry shifts it. With the
        // moved entry at 0 and the anchor at 2, the anchor is at 1 after the removal and the entry
        // goes in at 2.
        m_sections.insert(indexOfType(m_sections, anchor) + 1, entry);
    };
    keepNext(continueWatchingMerged(), HomeSectionType::resume, HomeSectionType::nextUp);
    keepNext(calendarsMerged(), HomeSectionType::radarrCalendar, HomeSectionType::sonarrCalendar);
}

bool HomeSectionsEditor::continueWatchingMerged() const
{
    return m_c.preferences->get(D::mergeContinueWatchingNextUp);
}

bool HomeSectionsEditor::calendarsMerged() const
{
    return m_c.preferences->get(D::mergeRadarrSonarrCalendars);
}

// A merged pair moves as one block whichever half was named, and a single entry is never dropped
// between two halves. Indices out of range, or equal ones, end the call without a save or a
// signal; a destination equal to the list's size is accepted and clamped to the end.
void HomeSectionsEditor::move(int from, int to)
{
    const int n = int(m_sections.size());
    if (from < 0 || from >= n || to < 0 || to > n || from == to)
        return;
    // Both pairs are located before anything is taken out, so their indices refer to the untouched
    // list.
    const Pair watching = pairOf(m_sections, continueWatchingMerged(), HomeSectionType::resume, HomeSectionType::nextUp);
    const Pair calendars
        = pairOf(m_sections, calendarsMerged(), HomeSectionType::radarrCalendar, HomeSectionType::sonarrCalendar);
    const auto inPair = [from](const Pair &p) { return p.merged && (from == p.first || from == p.first + 1); };
    QString focused;
    if (inPair(watching) || inPair(calendars)) {
        const int b = inPair(watching) ? watching.first : calendars.first;
        const HomeSectionConfig first = m_sections.takeAt(b);
        // The same index twice is intended: once the first half is out, the second has moved into
        // its place.
        const HomeSectionConfig second = m_sections.takeAt(b);
        // The destination was counted with one entry removed, but two are out now, so a downward
        // target drops by one more. For a pair at 2 and 3 with destination 4, the block goes in at
        // 3, right behind the entry that was at 4. An upward destination needs no correction.
        const int d = std::clamp(to > b ? to - 1 : to, 0, int(m_sections.size()));
        m_sections.insert(d, first);
        m_sections.insert(d + 1, second);
        focused = first.stableId();
    } else {
        // The pairs' places once the entry is out: a drop onto a pair's second
        // half lands after the pair, never between its halves.
        const auto afterRemoval = [from](const Pair &p) { return p.first > from ? p.first - 1 : p.first; };
        // Example: an entry at 0 with destination 2 and a pair at 2 and 3. After the removal the
        // pair stands at 1 and 2, so 2 is its second half and the destination becomes 3, just
        // behind the pair.
        int d = to;
        if (watching.merged && d == afterRemoval(watching) + 1)
            d = afterRemoval(watching) + 2;
        if (calendars.merged && d == afterRemoval(calendars) + 1)
            d = afterRemoval(calendars) + 2;
        const HomeSectionConfig entry = m_sections.takeAt(from);
        m_sections.insert(std::clamp(d, 0, int(m_sections.size())), entry);
        focused = entry.stableId();
    }
    // The list is complete and saved before the signals go out, and the focus signal comes last.
    // It names an id because indices from before the move no longer apply.
    save();
    emit sectionsChanged();
    emit focusRequested(focused);
}

// Switches one entry and regroups the list, which usually carries the entry away from where the
// user was. Focus therefore stays near the old shown position instead of following the entry.
void HomeSectionsEditor::toggle(int index, bool enabled)
{
    if (index < 0 || index >= m_sections.size())
        return;
    const HomeSectionConfig entry = m_sections[index];
    if (!enabled && home_sections::isSeerrType(entry.type))
        disableSeerrHomeRow(entry.type);
    const QList<int> visible = visibleIndices();
    // The shown position is taken before the change; it is -1 for an entry the page does not list,
    // and then no focus is requested.
    const int p = int(visible.indexOf(index));
    const QString id = entry.stableId();
    m_sections[index] = entry.copyWith(enabled);
    m_sections = home_sections::sortedEnabledAboveDisabled(m_sections);
    enforceMergeAdjacency();
    save();
    emit sectionsChanged();
    // Counted again after the save, because isHidden reads row switches that the save has just
    // written; an IMDb row switched off, for example, leaves the shown list.
    const QList<int> now = visibleIndices();
    if (p < 0 || now.isEmpty())
        return;
    // With A, B, C shown and A switched off, the order becomes B, C, A and position 0 gives the
    // focus to B. If C is switched off and remains at position 2, the entry found is the toggled
    // one, so the focus steps back to B.
    int d = std::clamp(p, 0, int(now.size()) - 1);
    if (int(now.indexOf(indexOf(id))) == d && d > 0)
        --d;
    emit focusRequested(m_sections[now[d]].stableId());
}

// Translates a drag among the shown entries into full-list indices for move. The new position may
// equal the number shown, which means a drop at the very end, behind hidden entries too.
void HomeSectionsEditor::reorder(int oldPosition, int newPosition)
{
    const QList<int> visible = visibleIndices();
    const int count = int(visible.size());
    if (oldPosition < 0 || oldPosition >= count || newPosition < 0 || newPosition > count)
        return;
    const int from = visible[oldPosition];
    int to = newPosition == count ? int(m_sections.size()) : visible[newPosition];
    // move expects the place counted without the entry, so a downward target shifts by one. With
    // indices 0, 2 and 5 shown, dragging position 0 to position 2 gives 5, then 4, which lands
    // just ahead of the entry that was at 5.
    if (from < to)
        --to;
    if (from != to)
        move(from, to);
}

// Needs no shift like the one in reorder, because here the entry should pass its neighbour. With
// 0, 2 and 5 shown, one step down from position 0 calls move(0, 2): the neighbour slides to 1 and
// the entry lands behind it. A step beyond either end does nothing.
void HomeSectionsEditor::moveByPosition(int position, int delta)
{
    const QList<int> visible = visibleIndices();
    const int target = position + delta;
    if (position < 0 || position >= visible.size() || target < 0 || target >= visible.size())
        return;
    move(visible[position], visible[target]);
}

// Carries a switch-off over to the request service's own list of home rows, which isHidden also
// consults. A row that list lacks is appended as switched off, with the next order number. Types
// without a matching row, or an editor without those preferences, leave it untouched.
void HomeSectionsEditor::disableSeerrHomeRow(HomeSectionType type)
{
    const std::optional<pref::SeerrRowType> row = pref::seerrRowType(type);
    if (!row || !m_c.seerr)
        return;
    QList<SeerrRowConfig> rows = m_c.seerr->homeRowsConfig();
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const SeerrRowConfig &r) { return r.type == *row; });
    if (it != rows.end())
        *it = it->copyWith(false);
    else
        rows.append(SeerrRowConfig{*row, false, int(rows.size())});
    runDetached(m_c.seerr->setHomeRowsConfig(rows), lcHomeSectionsEditor, "writing the request service's home rows");
}

// Replaces the working list with the defaults and puts the continue watching merge back to its
// default. The calendar merge keeps its setting, and m_mediaBar is not touched, so persist appends
// the same media bar entry again.
void HomeSectionsEditor::reset()
{
    m_sections = home_sections::sortedEnabledAboveDisabled(HomeSectionConfig::defaults());
    runDetached(m_c.preferences->set(D::mergeContinueWatchingNextUp, D::mergeContinueWatchingNextUp.defaultValue()),
                lcHomeSectionsEditor, "writing the continue watching merge");
    save();
    emit sectionsChanged();
}

// Only the flags are updated; entries keep their places even when a changed flag would put them in
// the other group, and the next toggle or load sorts them again.
void HomeSectionsEditor::returned()
{
    bool changed = false;
    for (HomeSectionConfig &entry : m_sections) {
        const std::optional<bool> value = authoritativeEnabled(entry.type);
        if (value && *value != entry.enabled) {
            entry = entry.copyWith(*value);
            changed = true;
        }
    }
    if (changed)
        emit sectionsChanged();
}

// The order matters: the push and the reload come after the row switches and the list have been
// handed to the preferences, so neither is started ahead of the edit it should carry.
void HomeSectionsEditor::save()
{
    syncIndividualPreferences();
    persist(true);
    if (m_c.reloadHome)
        m_c.reloadHome();
}

void HomeSectionsEditor::syncIndividualPreferences()
{
    for (const HomeSectionConfig &entry : std::as_const(m_sections)) {
        if (entry.kind != HomeSectionKind::builtin)
            continue;
        const std::optional<Preference<bool>> preference = savedSwitchOf(entry.type);
        // Only switches that differ from their entry are written, which spares a write for every
        // row at each edit.
        if (preference && m_c.preferences->get(*preference) != entry.enabled)
            runDetached(m_c.preferences->set(*preference, entry.enabled), lcHomeSectionsEditor, "writing a row switch");
    }
}

// Makes each order number equal to the entry's index before writing, since load sorts by that
// number. The flag is for user edits, which also go to the companion plugin.
void HomeSectionsEditor::persist(bool push)
{
    for (int i = 0; i < m_sections.size(); ++i)
        m_sections[i] = m_sections[i].copyWith({}, i);
    QList<HomeSectionConfig> stored = m_sections;
    // The media bar entry goes at the end with the order number it already had. Its place there
    // has no effect on the working list, because load picks it out by type.
    if (m_mediaBar)
        stored.append(*m_mediaBar);
    // The store takes the value when the write starts, so the list written
    // last is the one kept however the file writes finish.
    runDetached(m_c.preferences->setHomeSectionsConfig(stored), lcHomeSectionsEditor, "writing home's sections");
    if (push && m_c.push)
        m_c.push();
}

bool HomeSectionsEditor::displays(HomeSectionPluginSource source) const
{
    switch (source) {
    case HomeSectionPluginSource::playlists: return m_c.preferences->get(D::displayPlaylistsRows);
    case HomeSectionPluginSource::genres: return m_c.preferences->get(D::displayGenresRows);
    case HomeSectionPluginSource::collections: return m_c.preferences->get(D::displayCollectionsRows);
    case HomeSectionPluginSource::custom: break;
    }
    return false;
}

QStringList HomeSectionsEditor::genreItemTypes() const
{
    return pref::itemTypes(m_c.preferences->get(D::genresRowItemFilter));
}

// Decides whether the page leaves an entry out, which is separate from whether the entry is
// switched on. Custom plugin rows have no gate and are always listed, as are built-ins that none
// of the tests below names. An availability callback that is not set counts as unavailable.
bool HomeSectionsEditor::isHidden(const HomeSectionConfig &entry) const
{
    const UserPreferences &p = *m_c.preferences;
    if (entry.kind == HomeSectionKind::pluginDynamic) {
        return entry.pluginSource != HomeSectionPluginSource::custom && !displays(entry.pluginSource);
    }
    const HomeSectionType type = entry.type;
    if (home_sections::isFavoriteType(type))
        return !p.get(D::displayFavoritesRows);
    if (type == HomeSectionType::collections)
        return !p.get(D::displayCollectionsRows);
    if (type == HomeSectionType::genres)
        return !p.get(D::displayGenresRows);
    if (type == HomeSectionType::playlists)
        return !p.get(D::displayPlaylistsRows);
    if (type == HomeSectionType::audioArtists || type == HomeSectionType::audioAlbums
        || type == HomeSectionType::audioPlaylists)
        return !p.get(D::displayAudioRows);
    if (home_sections::isSeerrType(type))
        return !(m_c.seerrAvailable && m_c.seerrAvailable()) || !m_c.seerr || !m_c.seerr->isSeerrHomeRowEnabled(type);
    if (home_sections::isImdbType(type) || home_sections::isTmdbType(type))
        return !p.get(*plugin_home::rowEnabledPreference(type));
    if (type == HomeSectionType::seasonal)
        return !(m_c.pluginAvailable && m_c.pluginAvailable()) || !p.get(D::seasonalRowEnabled);
    // The stored number is one less than the count of rows shown: with 2 stored, row 3 passes
    // because 3 is not above 2 + 1, while row 4 is hidden.
    if (home_sections::isSinceYouWatchedType(type))
        return !p.get(D::displaySinceYouWatchedRows)
            || pref::sinceYouWatchedRow(type) > int(p.get(D::sinceYouWatchedNumRows)) + 1;
    if (type == HomeSectionType::rewatch)
        return !p.get(D::displayRewatchRow);
    return false;
}

// Returns ascending indices into the full list. With a merge on, its second half is left out
// because the anchor's entry stands for both, so the result can be shorter than the gates alone
// would make it. Any change to the list makes the result outdated.
QList<int> HomeSectionsEditor::visibleIndices() const
{
    const bool watching = continueWatchingMerged();
    const bool calendars = calendarsMerged();
    QList<int> out;
    for (int i = 0; i < m_sections.size(); ++i) {
        const HomeSectionConfig &entry = m_sections[i];
        if (isHidden(entry))
            continue;
        if (entry.kind == HomeSectionKind::builtin
            && ((watching && entry.type == HomeSectionType::nextUp)
                || (calendars && entry.type == HomeSectionType::sonarrCalendar)))
            continue;
        out.append(i);
    }
    return out;
}

int HomeSectionsEditor::indexOf(const QString &stableId) const
{
    for (int i = 0; i < m_sections.size(); ++i) {
        if (m_sections[i].stableId() == stableId)
            return i;
    }
    return -1;
}

// Answers only for the half that stands for the pair; asking with the index of nextUp or the
// Sonarr calendar gives -1.
int HomeSectionsEditor::mergedPartnerOf(int index) const
{
    if (index < 0 || index >= m_sections.size() || m_sections[index].kind != HomeSectionKind::builtin)
        return -1;
    const HomeSectionType type = m_sections[index].type;
    if (type == HomeSectionType::resume && continueWatchingMerged())
        return indexOfType(m_sections, HomeSectionType::nextUp);
    if (type == HomeSectionType::radarrCalendar && calendarsMerged())
        return indexOfType(m_sections, HomeSectionType::sonarrCalendar);
    return -1;
}

// Brings the stored rows of one kind in line with what the server reported: known rows take a new
// name, unknown ones are added, and rows no longer reported are removed. Returns whether the list
// changed. It needs a source, which refresh has checked.
bool HomeSectionsEditor::mergeDiscovered(HomeSectionPluginSource source, const QList<DiscoveredRow> &rows)
{
    const QString base = m_c.source->baseUrl();
    const QString section = sectionNameOf(source);
    const int n = int(m_sections.size());
    // Every entry's place by id, made once: a server may bring hundreds of rows.
    QHash<QString, int> places;
    places.reserve(n);
    for (int i = 0; i < n; ++i)
        places.insert(m_sections[i].stableId(), i);
    bool changed = false;
    QSet<QString> seen;
    seen.reserve(rows.size());
    QList<HomeSectionConfig> added;
    for (int k = 0; k < rows.size(); ++k) {
        const DiscoveredRow &row = rows[k];
        HomeSectionConfig entry = HomeSectionConfig::pluginDynamic(source, base, section, row.id, row.name, false, n + k);
        QString id = entry.stableId();
        // A repeated id counts once, and its first occurrence decides the name.
        if (seen.contains(id))
            continue;
        const auto existing = places.constFind(id);
        // The lookup comes first because this line moves the id away.
        seen.insert(std::move(id));
        if (existing != places.cend()) {
            // The index from the lookup table is still right here, since nothing is inserted or
            // removed until the loop is done.
            HomeSectionConfig &kept = m_sections[*existing];
            if (kept.pluginDisplayText != row.name) {
                kept = kept.copyWith({}, {}, std::optional<QString>(row.name));
                changed = true;
            }
        } else {
            added.append(std::move(entry));
        }
    }
    // The new rows share a category: they go together, in the server's order,
    // where the first of them would go.
    if (!added.isEmpty()) {
        const int category = home_sections::categoryOf(added.first());
        int at = 0;
        for (int i = n - 1; i >= 0; --i) {
            if (home_sections::categoryOf(m_sections[i]) <= category) {
                at = i + 1;
                break;
            }
        }
        // Opens the whole gap in one step and moves the rows into it, so the entries behind are
        // shifted once, not once per new row.
        m_sections.insert(at, added.size(), HomeSectionConfig{});
        std::move(added.begin(), added.end(), m_sections.begin() + at);
        changed = true;
    }
    // Limited to this kind and this server, so rows stored for another server survive. The rows
    // just added stay too, because their ids are among those seen.
    const qsizetype removed = m_sections.removeIf([&](const HomeSectionConfig &e) {
        return e.kind == HomeSectionKind::pluginDynamic && e.pluginSource == source && e.serverId == base
            && !seen.contains(e.stableId());
    });
    return changed || removed > 0;
}

// The flag starts out true, so the first refresh signals only its end.
void HomeSectionsEditor::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void HomeSectionsEditor::close()
{
    m_refreshes.cancel();
}

// Asks for the three kinds of rows, merges them, then probes which entries are empty. A refresh
// whose ticket has lapsed stops without touching the list or the loading flag. If the probes fail,
// the merged rows stay, since they were applied before.
QCoro::Task<void> HomeSectionsEditor::refresh()
{
    const FlowTicket ticket = m_refreshes.start(this);
    setLoading(true);
    // A copy of its own keeps the source alive across the waits, even if the editor goes away
    // meanwhile.
    const std::shared_ptr<HomeSectionsSource> source = m_c.source;
    std::exception_ptr failure;
    if (source) {
        try {
            const QStringList genreTypes = genreItemTypes();
            // Started together, awaited together.
            QCoro::Task<std::optional<QList<DiscoveredRow>>> collections = discoverIfShown(
                source, HomeSectionPluginSource::collections, displays(HomeSectionPluginSource::collections), genreTypes);
            QCoro::Task<std::optional<QList<DiscoveredRow>>> genres = discoverIfShown(
                source, HomeSectionPluginSource::genres, displays(HomeSectionPluginSource::genres), genreTypes);
            QCoro::Task<std::optional<QList<DiscoveredRow>>> playlists = discoverIfShown(
                source, HomeSectionPluginSource::playlists, displays(HomeSectionPluginSource::playlists), genreTypes);
            const std::optional<QList<DiscoveredRow>> foundCollections = co_await std::move(collections);
            const std::optional<QList<DiscoveredRow>> foundGenres = co_await std::move(genres);
            const std::optional<QList<DiscoveredRow>> foundPlaylists = co_await std::move(playlists);
            // The ticket is tested ahead of any member access, because the page may have been
            // closed while the requests ran.
            if (!ticket)
                co_return;
            // Each merge stands on the left of the "or": the other way round, an earlier change
            // would short-circuit it and its rows would never be merged.
            bool changed = false;
            if (foundCollections)
                changed = mergeDiscovered(HomeSectionPluginSource::collections, *foundCollections) || changed;
            if (foundGenres)
                changed = mergeDiscovered(HomeSectionPluginSource::genres, *foundGenres) || changed;
            if (foundPlaylists)
                changed = mergeDiscovered(HomeSectionPluginSource::playlists, *foundPlaylists) || changed;
            QStringList before;
            for (const HomeSectionConfig &entry : std::as_const(m_sections))
                before.append(entry.stableId());
            m_sections = home_sections::sortedEnabledAboveDisabled(m_sections);
            for (int i = 0; i < m_sections.size(); ++i)
                changed = changed || m_sections[i].stableId() != before[i];
            // Sent before the probes so that the page can show the rows without waiting for them.
            emit sectionsChanged();
            if (changed)
                persist(false);
            const QSet<QString> empty = co_await source->emptySections(m_sections, genreTypes);
            if (!ticket)
                co_return;
            if (empty != m_empty) {
                m_empty = empty;
                emit emptyChanged();
            }
        } catch (...) {
            // Held until the loading flag is cleared, then thrown on to the caller. If the ticket
            // has lapsed by then, the failure is dropped.
            failure = std::current_exception();
        }
    }
    if (!ticket)
        co_return;
    setLoading(false);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace tarvo
