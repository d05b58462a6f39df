#pragma once

// The chrome's saved-media entries over the saved-media presence: shown
// while anything is saved or on its way.

#include "ui/components/chrome/chrome_services.h"

#include <memory>

namespace tarvo {

class SavedMediaPresence;

class ChromeSavedMediaAdapter final : public ChromeSavedMediaSource {
    Q_OBJECT
public:
    using ChromeSavedMediaSource::ChromeSavedMediaSource;

    void bind(std::shared_ptr<SavedMediaPresence> presence);
    bool registered() const override { return m_presence != nullptr; }
    bool saved() const override;
    bool running() const override;

private:
    std::shared_ptr<SavedMediaPresence> m_presence;
    QMetaObject::Connection m_watch;
};

} // namespace tarvo
