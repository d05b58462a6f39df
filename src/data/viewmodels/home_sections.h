#pragma once

// One home section turned into rows: what each section type is, its
// placeholder, the rows it owns on the screen, which server it reads, and the
// loader each section type runs (the latest rows by library among them). Part
// of the home view model, which owns it.

#include "data/viewmodels/home_view_model.h"

namespace tarvo {

class HomeSections {
public:
    explicit HomeSections(HomeViewModel &viewModel) : m_vm(viewModel) {}

    std::optional<HomeRow> placeholderForConfig(const HomeSectionConfig &config) const;
    std::optional<HomeRow> placeholderForSection(pref::HomeSectionType type) const;
    bool rowBelongsToConfig(const HomeRow &row, const HomeSectionConfig &config) const;
    static bool isOfflineCapableSection(const HomeSectionConfig &config);
    static bool isSeerrSectionType(pref::HomeSectionType type);
    static bool isImdbSectionType(pref::HomeSectionType type);
    static bool isTmdbSectionType(pref::HomeSectionType type);
    static bool isFavoriteSectionType(pref::HomeSectionType type);
    // What makes two sections the same: a built-in section has its type's name
    // (the small library tiles "libraryTiles"), the media bar and plugin
    // sections none. Of sections sharing a key only the first is shown.
    static QSet<QString> duplicateKeysForConfig(const HomeSectionConfig &config);
    // The row id and title of an external section type.
    static QString externalRowId(pref::HomeSectionType type);
    static QString externalRowTitle(pref::HomeSectionType type, const AppLocalizations &l10n);

    QCoro::Task<std::vector<HomeRow>> loadConfig(HomeSectionConfig config, bool forceRefresh);
    QCoro::Task<std::vector<HomeRow>> loadSection(pref::HomeSectionType type, bool forceRefresh);
    QCoro::Task<HomeRow> loadProgressSection(pref::HomeSectionType type);
    QCoro::Task<std::vector<HomeRow>> loadLiveTvRows();
    QCoro::Task<std::vector<HomeRow>> loadRecentRows(bool released);
    bool belongsToThisServer(const HomeSectionConfig &config) const;
    QString sectionServerId(const HomeSectionConfig &config) const;

private:
    HomeViewModel &m_vm;
};

} // namespace tarvo
