/*
 * Abstract interface through which callers await the server's system information as JSON.
 */
#pragma once

#include <QCoroTask>
#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace tarvo {

class SystemApi {
public:
    virtual ~SystemApi() = default;
    virtual QCoro::Task<nlohmann::json> getSystemInfo() = 0;
};

} // namespace tarvo
