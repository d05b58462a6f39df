#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace tarvo {

class ClientLogApi {
public:
    virtual ~ClientLogApi() = default;
    // The file name the server stored the document under, or nothing.
    virtual QCoro::Task<std::optional<QString>> uploadDocument(QString document) = 0;
};

} // namespace tarvo
