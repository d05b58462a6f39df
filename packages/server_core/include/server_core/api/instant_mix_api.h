/*
 * Abstract request for an instant mix seeded by one item id, awaited as JSON.
 */
#pragma once

#include <QCoroTask>
#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace tarvo {

class InstantMixApi {
public:
    virtual ~InstantMixApi() = default;
    virtual QCoro::Task<nlohmann::json> getInstantMix(QString itemId, int limit) = 0;
};

} // namespace tarvo
