#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace tarvo {

// Live TV set-up: configuration, tuners and listing providers. Tuners and
// providers are edited read-modify-write: start from the stored object (the
// live TV configuration's "TunerHosts" and "ListingProviders" entries) and
// apply the form's changes with mergeEdits, so channel mappings and a stored
// provider password survive an edit.
class AdminLiveTvApi {
public:
    virtual ~AdminLiveTvApi() = default;

    virtual QCoro::Task<nlohmann::json> getLiveTvConfiguration() = 0;
    virtual QCoro::Task<void> updateLiveTvConfiguration(nlohmann::json configuration) = 0;
    virtual QCoro::Task<QList<nlohmann::json>> getTunerHostTypes() = 0;
    virtual QCoro::Task<QList<nlohmann::json>> discoverTuners() = 0;
    virtual QCoro::Task<nlohmann::json> addTunerHost(nlohmann::json tunerHost) = 0;
    virtual QCoro::Task<void> removeTunerHost(QString tunerHostId) = 0;
    virtual QCoro::Task<void> resetTuner(QString tunerId) = 0;

    virtual QCoro::Task<nlohmann::json> addListingProvider(nlohmann::json provider, bool validateLogin = false,
                                                           bool validateListings = false) = 0;
    virtual QCoro::Task<void> removeListingProvider(QString providerId) = 0;
    virtual QCoro::Task<QList<nlohmann::json>> getSchedulesDirectCountries() = 0;
    virtual QCoro::Task<QList<nlohmann::json>> getListingProviderLineups(QString country, QString location,
                                                                         QString providerId) = 0;
    virtual QCoro::Task<void> setChannelMappings(nlohmann::json mappings) = 0;
};

} // namespace tarvo
