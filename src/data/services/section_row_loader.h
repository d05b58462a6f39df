#pragma once

// The rows of companion-plugin sections: one collection, genre or playlist of
// the server, or an external list served by the plugin.
// Part of the row data source, which owns it and hands these rows to it.

#include "data/services/row_data_source.h"

namespace tarvo {

class SectionRowLoader {
public:
    using CustomLists = std::function<std::shared_ptr<CustomExternalListsService>()>;
    using CollectionOrder = std::function<QCoro::Task<std::optional<QStringList>>(QString collectionId)>;

    // customLists: the external list rows; collectionOrder: the companion
    // plugin's order of a collection's items (see RowDataSource::Collaborators).
    SectionRowLoader(RowQueryContext &queries, CustomLists customLists, CollectionOrder collectionOrder)
        : m_queries(queries), m_customLists(std::move(customLists)), m_pluginCollectionOrder(std::move(collectionOrder))
    {
    }

    // One row of a companion-plugin section: a collection, a genre, a playlist
    // or an external list, its items stamped with sectionServerId ("seerr" for
    // external list entries). Never fails: any error gives the section's empty row.
    QCoro::Task<HomeRow> loadDynamicSection(std::optional<QString> additionalData, bool forceRefresh,
                                            pref::HomeSectionPluginSource source, QString rowId, QString sectionId,
                                            QString sectionServerId, QString title);
    // sortBy none: the server's default order.
    QCoro::Task<HomeRow> loadCollectionRow(QString serverId, QString collectionId, QString rowId, bool showEpisodes,
                                           QString sortBy, QString sortOrder, QString title, bool useCustomOrder);
    QCoro::Task<HomeRow> loadGenreRow(QString serverId, QString genreId, std::optional<QStringList> itemTypes,
                                      QString rowId, QString sortBy, QString sortOrder, QString title);
    QCoro::Task<HomeRow> loadPlaylistRow(QString serverId, QString playlistId, QString rowId, bool showEpisodes,
                                         QString sortBy, QString sortOrder, QString title, bool usePlaylistOrder);
    // Each series once, at the place of its first item or episode; episodes
    // become series cards.
    static AggregatedItemList collapseEpisodesToSeries(const AggregatedItemList &items, const QString &serverId);

    QCoro::Task<HomeRow> loadCustomSection(std::optional<QString> additionalData, bool forceRefresh, QString rowId,
                                           QString sectionId, QString sectionServerId, QString title);
    QCoro::Task<AggregatedItemList> expandSeriesItems(AggregatedItemList items, QString serverId);
    QCoro::Task<AggregatedItemList> episodesForSeries(AggregatedItem item, QString serverId);
    QCoro::Task<std::optional<QStringList>> customCollectionOrder(QString collectionId);

private:
    RowQueryContext &m_queries;
    CustomLists m_customLists;
    CollectionOrder m_pluginCollectionOrder;
};

} // namespace tarvo
