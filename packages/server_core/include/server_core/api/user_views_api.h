#pragma once

#include <QCoroTask>
#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace tarvo {

// The user's top-level libraries, the server's views document as it came.
class UserViewsApi {
public:
    virtual ~UserViewsApi() = default;
    virtual QCoro::Task<nlohmann::json> getUserViews(bool includeHidden = false) = 0;
};

} // namespace tarvo
