#pragma once

// The home sections editor: an editable copy of "home_sections_config" that
// is normalised when the page opens (the media bar entry kept aside, every
// missing built-in inserted by category, switched-on entries above the
// others, merged pairs next to each other), moved, switched and reset by the
// page, and written back after every edit with the rows' own switches in
// step and a push to the companion plugin. The server's playlists, genres and
// collections join as rows of their own; the visibility gates decide which
// entries the page lists, the probes which ones are empty.

#include "data/home_sections/home_sections_source.h"
#include "preference/home_section_config.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class SeerrPreferences;
class UserPreferences;

namespace home_sections {
bool isImdbType(pref::HomeSectionType type);
bool isTmdbType(pref::HomeSectionType type);
// The twelve request-service discovery rows (not the shortcuts row).
bool isSeerrType(pref::HomeSectionType type);
bool isFavoriteType(pref::HomeSectionType type);
bool isSinceYouWatchedType(pref::HomeSectionType type);
// 1 to 7: where a new entry goes among the others.
int categoryOf(const HomeSectionConfig &entry);
// The entries that pass first, then the others, each group in its order.
QList<HomeSectionConfig> sortedEnabledAboveDisabled(const QList<HomeSectionConfig> &entries);
} // namespace home_sections

class HomeSectionsEditor : public QObject {
    Q_OBJECT
public:
    struct Collaborators {
        std::shared_ptr<UserPreferences> preferences; // required
        std::shared_ptr<SeerrPreferences> seerr;      // the request service's rows; none: left alone
        std::shared_ptr<HomeSectionsSource> source;   // none: no discovery, no probes
        std::function<bool()> pluginAvailable;
        std::function<bool()> seerrAvailable;
        // Starts the push of the settings to the companion plugin.
        std::function<void()> push;
        // Home's rows load again after a user's edit.
        std::function<void()> reloadHome;
    };

    explicit HomeSectionsEditor(Collaborators collaborators, QObject *parent = nullptr);
    ~HomeSectionsEditor() override;

    // Reads and normalises the stored list; saves it (without a push) when
    // built-ins were added or the order changed.
    void load();
    // Discovery, merge and probes; the loading flag ends with it.
    QCoro::Task<void> refresh();
    // The page stops applying results (it was closed).
    void close();

    const QList<HomeSectionConfig> &sections() const { return m_sections; }
    const std::optional<HomeSectionConfig> &mediaBarEntry() const { return m_mediaBar; }
    const QSet<QString> &emptyIds() const { return m_empty; }
    bool loading() const { return m_loading; }
    bool isEmpty(const HomeSectionConfig &entry) const { return m_empty.contains(entry.stableId()); }

    bool isHidden(const HomeSectionConfig &entry) const;
    QList<int> visibleIndices() const;
    int indexOf(const QString &stableId) const;
    // The partner shown inside a combined entry (nextUp for resume, the
    // Sonarr calendar for the Radarr one), -1 when the entry has none now.
    int mergedPartnerOf(int index) const;
    bool continueWatchingMerged() const;
    bool calendarsMerged() const;

    // `to` is the place the entry takes once it has been taken out.
    void move(int from, int to);
    void toggle(int index, bool enabled);
    // A drag in the shown list: the old position and the new one counted
    // before the entry is taken out (0 to the number shown).
    void reorder(int oldPosition, int newPosition);
    // One place up (-1) or down (+1) in the shown list, a pair as a block.
    void moveByPosition(int position, int delta);
    void reset();
    // Back from a page opened above: rows whose own preference decides take
    // its value, without a save.
    void returned();

signals:
    void sectionsChanged();
    void emptyChanged();
    void loadingChanged();
    // The entry that should take the focus now.
    void focusRequested(const QString &stableId);

private:
    std::optional<bool> authoritativeEnabled(pref::HomeSectionType type) const;
    bool ensureBuiltinsPresent();
    void addSection(const HomeSectionConfig &entry);
    void enforceMergeAdjacency();
    bool mergeDiscovered(pref::HomeSectionPluginSource source, const QList<DiscoveredRow> &rows);
    void disableSeerrHomeRow(pref::HomeSectionType type);
    void save();
    void persist(bool push);
    void syncIndividualPreferences();
    void setLoading(bool loading);
    void requestFocusAt(int index);
    QStringList genreItemTypes() const;
    bool displays(pref::HomeSectionPluginSource source) const;

    Collaborators m_c;
    QList<HomeSectionConfig> m_sections;
    std::optional<HomeSectionConfig> m_mediaBar;
    QSet<QString> m_empty;
    bool m_loading = true;
    FlowGeneration m_refreshes;
};

} // namespace tarvo
