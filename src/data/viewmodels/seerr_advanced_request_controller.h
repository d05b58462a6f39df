#pragma once

// Where a request goes for a user with the advanced-request permission: the
// request service's download-manager servers for the title's kind (Radarr for
// movies, Sonarr for series) with their quality profiles and root folders,
// and the server, profile and folder a submit sends, with the saved choices,
// the servers' defaults and the anime fallbacks applied.

#include "data/requests/seerr_service_records.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class SeerrRepository;

// One choice of an advanced-options row: its id and what the row shows.
struct SeerrPickerChoice {
    qint64 id = 0;
    QString label;
    bool operator==(const SeerrPickerChoice &) const = default;
};
// A row over its choices: the value it shows (the selection's label, else
// the first choice's, else empty) and the place the picker marks (the
// selection's, else 0).
struct SeerrPickerRow {
    std::vector<SeerrPickerChoice> choices;
    QString value;
    int position = 0;
};
SeerrPickerRow seerrPickerRow(std::vector<SeerrPickerChoice> choices, std::optional<qint64> selection);

class SeerrAdvancedRequestController : public QObject {
    Q_OBJECT
public:
    // Throws std::invalid_argument without a repository.
    SeerrAdvancedRequestController(std::shared_ptr<SeerrRepository> repository, bool is4k, bool isTv,
                                   bool isAnime = false, QObject *parent = nullptr);
    ~SeerrAdvancedRequestController() override;

    bool isTv() const { return m_isTv; }
    bool isAnime() const { return m_isAnime; }
    bool is4k() const { return m_is4k; }
    bool isLoading() const { return m_isLoading; }
    // None until a load succeeded.
    const std::optional<std::vector<SeerrServiceServerDetails>> &servers() const { return m_servers; }
    std::optional<qint64> selectedServerId() const { return m_selectedServerId; }
    std::optional<qint64> selectedProfileId() const { return m_selectedProfileId; }
    std::optional<qint64> selectedRootFolderId() const { return m_selectedRootFolderId; }

    // The servers of the title's kind, then all their details together.
    // Failures keep the servers there were.
    QCoro::Task<void> load();
    // Records the quality and the saved ids ("" when unset); with
    // resetSelection the three choices start over.
    void applySavedPreferences(bool is4k, QString savedProfileId, bool resetSelection, QString savedRootFolderId,
                               QString savedServerId);

    // The chosen server when loaded, else the quality's default server, else
    // the first of the quality, else the first; none without servers.
    const SeerrServiceServerDetails *activeServer() const;
    std::optional<qint64> effectiveServerId() const;
    std::optional<qint64> effectiveProfileId() const;
    std::optional<QString> effectiveRootFolderPath() const;

    // The panel's three rows: the servers (" (4K)" after a 4K one's name),
    // and the active server's quality profiles and root folders.
    SeerrPickerRow serverRow() const;
    SeerrPickerRow profileRow() const;
    SeerrPickerRow rootFolderRow() const;

    void onServerChanged(qint64 id);
    void onProfileChanged(qint64 id);
    void onRootFolderChanged(qint64 id);

    // The panel's rows by name ("server", "profile", "rootFolder"; another
    // name: an empty row), and the choice at `index` of one (out of range:
    // nothing changes).
    SeerrPickerRow row(QStringView name) const;
    void choose(QStringView name, int index);

signals:
    void changed();

private:
    void applySavedChoices();
    void applyServerDefaults();
    // The anime directory when the title is anime and the server has one, else the server's.
    QString directoryOf(const SeerrServiceServer &server) const;

    std::shared_ptr<SeerrRepository> m_repository;
    const bool m_isTv;
    const bool m_isAnime;
    bool m_is4k;
    std::optional<std::vector<SeerrServiceServerDetails>> m_servers;
    bool m_isLoading = false;
    std::optional<qint64> m_selectedServerId;
    std::optional<qint64> m_selectedProfileId;
    std::optional<qint64> m_selectedRootFolderId;
    QString m_savedServerId;
    QString m_savedProfileId;
    QString m_savedRootFolderId;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
