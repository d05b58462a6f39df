#pragma once

// The genre and studio rows, and the next page of every single-server row
// (a genre row's page is built as its first page is).
// Part of the row data source, which owns it and hands these rows to it.

#include "data/services/row_data_source.h"

namespace tarvo {

class LibraryRowLoader;

class RowPaging {
public:
    // libraries completes a playlist row's page.
    RowPaging(RowQueryContext &queries, LibraryRowLoader &libraries) : m_queries(queries), m_libraries(libraries) {}

    QCoro::Task<HomeRow> loadGenres(QString serverId, QStringList itemTypes, std::optional<QString> parentId = std::nullopt,
                                    QString sortBy = QStringLiteral("SortName"),
                                    QString sortOrder = QStringLiteral("Ascending"));
    QCoro::Task<HomeRow> loadStudios(QString serverId, QString chosenIds, QString sortBy, QString sortOrder,
                                     QString title);
    // The row's new items and total after the page from startIndex.
    QCoro::Task<std::pair<AggregatedItemList, qint64>> loadMore(int startIndex, HomeRow row, QString serverId);

    QCoro::Task<Json> getGenresWithRetry(GenresQuery query, bool retryOnBadRequest);
    QCoro::Task<Json> enrichGenreResponse(Json response, QStringList itemTypes);
    QCoro::Task<std::optional<Json>> enrichSingleGenre(Json genre, QStringList itemTypes);
    QCoro::Task<Json> fetchStudiosPage(QString sortBy, QString sortOrder, int startIndex, int limit);
    QCoro::Task<std::vector<Json>> collectStudios(QSet<QString> wanted, QString sortBy, QString sortOrder);

private:
    RowQueryContext &m_queries;
    LibraryRowLoader &m_libraries;
};

} // namespace tarvo
