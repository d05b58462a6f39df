#pragma once

// The live TV administration page's calls to the active server: its live TV
// configuration, tuner hosts, guide providers, channel mappings and the
// guide refresh task. Each call takes the active server at the moment it is
// made.

#include "data/admin/livetv/live_tv_admin.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace tarvo {

class MediaServerClient;

class LiveTvAdminRepository {
public:
    struct Collaborators {
        std::function<std::shared_ptr<MediaServerClient>()> activeClient;
    };

    explicit LiveTvAdminRepository(Collaborators collaborators);

    QCoro::Task<LiveTvConfiguration> load();
    QCoro::Task<void> saveConfiguration(LiveTvJson document);

    // The server's types, or the built-in ones when it gives none or fails.
    QCoro::Task<QList<TunerType>> tunerTypes();
    QCoro::Task<QList<LiveTvEntry>> discoverTuners();
    QCoro::Task<void> saveTuner(LiveTvJson tuner);
    QCoro::Task<void> removeTuner(QString id);
    QCoro::Task<void> resetTuner(QString id);

    // Empty when the server gives none or fails.
    QCoro::Task<QList<LiveTvChoice>> schedulesDirectCountries();
    // Schedules Direct providers are saved asking the server to check
    // their listings.
    QCoro::Task<void> saveProvider(LiveTvJson provider);
    // Signs in (the server stores the provider) and returns the provider's
    // id: the answer's, else the one sent.
    QCoro::Task<QString> signIn(LiveTvJson provider, QString currentId);
    QCoro::Task<QList<LiveTvChoice>> lineups(QString country, QString postalCode, QString providerId);
    QCoro::Task<void> removeProvider(QString id);

    // Starts the "RefreshGuide" task; false when the server has none.
    QCoro::Task<bool> refreshGuide();
    QCoro::Task<void> setChannelMappings(LiveTvJson mappings);

private:
    std::shared_ptr<MediaServerClient> client() const;

    Collaborators m_c;
};

} // namespace tarvo
