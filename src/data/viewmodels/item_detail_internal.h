#pragma once

// Shared by the view model's source files only.

#include <QLoggingCategory>
#include <QString>

#include <exception>
#include <functional>
#include <vector>

#include <QCoroTask>

namespace tarvo {

Q_DECLARE_LOGGING_CATEGORY(lcItemDetail)

namespace item_detail {

// The fields asked with the episodes of a series page and its next up.
inline const QString kEpisodeFields = QStringLiteral("Overview,RunTimeTicks,UserData,ProviderIds,Genres,Studios,People");

// A failure's text for a debug line.
QString failureText(const std::exception_ptr &error);
// A debug line for a section whose load failed with the exception being handled.
void logSectionFailure();

// Starts every task at once (each runs to its first wait) and waits for all.
// The first failure is raised after all have ended.
QCoro::Task<void> runTogether(std::vector<std::function<QCoro::Task<void>()>> loaders);

} // namespace item_detail
} // namespace tarvo
