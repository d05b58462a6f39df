#pragma once

// The home screen's rows from outside the media server: the request service's
// rows and shortcuts, the chart lists, the seasonal suggestions, the release
// calendars (with their cache files) and the daily refresh of the external
// lists. Part of the home view model, which owns it and whose rows it fills.

#include "data/viewmodels/home_view_model.h"

#include <map>

namespace tarvo {

class HomeExternalRows {
public:
    explicit HomeExternalRows(HomeViewModel &viewModel) : m_vm(viewModel) {}

    // The row description a chart's items are fetched and cached by.
    static HomeSectionConfig chartRowConfig(pref::HomeSectionType type, const AppLocalizations &l10n);

    // The seasonal answer as rows: none when the holiday is missing or hidden
    // or nothing is left.
    struct SeasonalRowData {
        QString holiday;
        AggregatedItemList libraryItems;
        AggregatedItemList suggestions;
    };
    static std::optional<SeasonalRowData> mapSeasonalResponse(const Json &response, const QSet<QString> &hiddenHolidays,
                                                              const QString &serverId);
    static QString formatDateHuman(const QDateTime &date);
    // One calendar item per series at its earliest episode, and the movie
    // entries with a counted release date, both in date order.
    AggregatedItemList filterAndFormatRadarrItems(const AggregatedItemList &items) const;
    AggregatedItemList formatSonarrItems(const AggregatedItemList &items) const;
    QString calendarCacheFile(bool radarr) const;

    QCoro::Task<std::vector<HomeRow>> loadSeerrRow(pref::HomeSectionType type);
    QCoro::Task<HomeRow> loadSeerrShortcutsRow();
    HomeRow seerrShortcutsRow(const std::map<SeerrShortcut, QString> &backdrops) const;
    QCoro::Task<void> loadMoreSeerrRow(QString rowId, pref::HomeSectionType type);
    static std::optional<pref::HomeSectionType> seerrSectionTypeForRowId(const QString &rowId);
    QCoro::Task<std::vector<HomeRow>> loadChartRow(pref::HomeSectionType type);
    QCoro::Task<std::vector<HomeRow>> loadSeasonalRow(bool forceRefresh);
    QCoro::Task<std::vector<HomeRow>> loadCalendarRow(bool radarr, bool forceRefresh);
    QCoro::Task<std::vector<HomeRow>> loadMergedCalendarRow(bool forceRefresh);
    QCoro::Task<std::optional<AggregatedItemList>> calendarItems(bool radarr, bool forceRefresh, qint64 now,
                                                                 bool formatBeforeEmptyTest);
    QCoro::Task<std::optional<AggregatedItemList>> fetchCalendar(bool radarr);
    // The answer's entries with the dates they are listed under: films by
    // their first release after yesterday, series by their next episode.
    static QCoro::Task<std::vector<std::pair<QDateTime, AggregatedItem>>> datedRadarrItems(
        std::shared_ptr<SeerrRepository> source, QString imageRoot, Json answer, QDateTime now);
    static QCoro::Task<std::vector<std::pair<QDateTime, AggregatedItem>>> datedSonarrItems(
        std::shared_ptr<SeerrRepository> source, QString imageRoot, Json answer);
    // On a worker: the file is read, parsed, removed and written off the UI thread.
    QCoro::Task<AggregatedItemList> loadCalendarCache(bool radarr) const;
    QCoro::Task<void> saveCalendarCache(bool radarr, AggregatedItemList items) const;
    QString tmdbImageUrl(const QString &path, int width) const;
    QCoro::Task<void> checkAndTriggerDailyExternalRowsRefresh();
    QCoro::Task<void> runDailyRefresh(QString userId);
    static QCoro::Task<bool> refreshCustomList(std::shared_ptr<CustomExternalListsService> lists, HomeSectionConfig config);
    static QCoro::Task<AggregatedItem> buildRadarrItem(std::shared_ptr<SeerrRepository> repository, QString imageRoot,
                                                       Json movie, QDateTime date);
    static QCoro::Task<std::optional<AggregatedItem>> buildSonarrItem(std::shared_ptr<SeerrRepository> repository,
                                                                      QString imageRoot, Json series, Json episode,
                                                                      QDateTime airs);
    static QCoro::Task<std::pair<std::shared_ptr<SeerrRepository>, Json>> calendarAnswer(
        std::function<QCoro::Task<std::shared_ptr<SeerrRepository>>()> seerr, bool radarr, QDateTime now);
    static QString tmdbChartType(pref::HomeSectionType type);

private:
    HomeViewModel &m_vm;
    std::optional<Json> m_seasonalResponse;
    QHash<QString, int> m_seerrPages;
};

} // namespace tarvo
