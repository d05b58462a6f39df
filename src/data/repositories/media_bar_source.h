#pragma once

#include "data/models/shared_models.h"

#include <QCoroTask>

#include <chrono>
#include <functional>

namespace tarvo {

// Where the media bar's slides come from (the media-bar repository).
class MediaBarSource {
public:
    using EarlyResult = std::function<void(const MediaBarReady &)>;
    virtual ~MediaBarSource() = default;
    // The slides, or the disabled or error state; `onEarly` may receive a
    // stored copy before the servers answer.
    virtual QCoro::Task<MediaBarState> loadItems(EarlyResult onEarly) = 0;
    // How long a load may take at most before it counts as failed.
    virtual std::chrono::milliseconds timeBudget() const = 0;
};

} // namespace tarvo
