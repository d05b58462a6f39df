#pragma once

#include "preference/seerr_row_config.h"

#include <QCoroTask>

#include <functional>

namespace tarvo {

class PreferenceStore;

// The request service's own settings, kept per signed-in user under keys
// "seerr_" + name + "_" + user id (the id part is empty when nobody is signed
// in). The key follows the session's user at every call.
class SeerrPreferences {
public:
    SeerrPreferences(PreferenceStore &store, std::function<QString()> activeUserId);

    QString keyFor(const QString &name) const;

    bool enabled() const;
    QCoro::Task<void> setEnabled(bool value);
    bool blockNsfw() const;
    QCoro::Task<void> setBlockNsfw(bool value);
    bool showRequestStatus() const;
    bool notifyOnNewMedia() const;
    QCoro::Task<void> setNotifyOnNewMedia(bool value);
    bool notifyOnIssues() const;
    QCoro::Task<void> setNotifyOnIssues(bool value);
    bool notifyOnLibraryAdded() const;
    QCoro::Task<void> setNotifyOnLibraryAdded(bool value);
    bool notifyOnNewRequests() const;
    QCoro::Task<void> setNotifyOnNewRequests(bool value);
    pref::SeerrFetchLimit fetchLimit() const;
    QString requestsFilter() const;
    QCoro::Task<void> setRequestsFilter(const QString &value);
    QString velkoraDisplayName() const;
    QCoro::Task<void> setVelkoraDisplayName(const QString &value);
    QString velkoraVariant() const;
    QCoro::Task<void> setVelkoraVariant(const QString &value);
    // Every variant reads as "seerr".
    static QString normalizeVariant(const std::optional<QString> &variant);
    // The display name, or "Seerr" when it is blank.
    QString labelOrDefault() const;

    QString hdMovieRootFolderId() const;
    QString fourKMovieRootFolderId() const;
    QString hdMovieProfileId() const;
    QString fourKMovieProfileId() const;
    QString hdMovieServerId() const;
    QString fourKMovieServerId() const;
    QString hdTvRootFolderId() const;
    QString fourKTvRootFolderId() const;
    QString hdTvProfileId() const;
    QString fourKTvProfileId() const;
    QString hdTvServerId() const;
    QString fourKTvServerId() const;

    QList<SeerrRowConfig> rowsConfig() const;
    QCoro::Task<void> setRowsConfig(const QList<SeerrRowConfig> &rows);
    // Enabled rows by ascending order (stable).
    QList<pref::SeerrRowType> activeRows() const;

    // The stored home-row list, or one derived from the profile's home
    // sections.
    QList<SeerrRowConfig> homeRowsConfig() const;
    QCoro::Task<void> setHomeRowsConfig(const QList<SeerrRowConfig> &rows);
    bool isSeerrHomeRowEnabled(pref::HomeSectionType type) const;

private:
    bool readBool(const char *name, bool fallback) const;
    QString readText(const char *name) const;
    QCoro::Task<void> writeBool(const char *name, bool value);
    QCoro::Task<void> writeText(const char *name, const QString &value);

    PreferenceStore &m_store;
    std::function<QString()> m_activeUserId;
};

} // namespace tarvo
