#pragma once

#include <stdexcept>

namespace tarvo {

// The time-out of an awaited operation.
class OperationTimeout : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace tarvo
