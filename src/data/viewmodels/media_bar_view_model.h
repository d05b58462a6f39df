#pragma once

// The home media bar's view model as the home screen sees it: a state and a
// load request. This stand-in keeps the state at loading and only counts the
// requests; the media bar's own loading replaces it.

#include "data/models/shared_models.h"

#include <QObject>

namespace tarvo {

class MediaBarViewModel : public QObject {
    Q_OBJECT
public:
    explicit MediaBarViewModel(QObject *parent = nullptr) : QObject(parent) {}

    const MediaBarState &state() const { return m_state; }

    // Asks for a load; `force` starts one even when the bar has content.
    void load(bool force = false, bool preserveCurrent = true)
    {
        Q_UNUSED(preserveCurrent);
        ++m_loadRequests;
        if (force)
            ++m_forcedLoadRequests;
    }
    int loadRequests() const { return m_loadRequests; }
    int forcedLoadRequests() const { return m_forcedLoadRequests; }
    void dispose() {}

signals:
    void stateChanged();

private:
    MediaBarState m_state = MediaBarLoading{};
    int m_loadRequests = 0;
    int m_forcedLoadRequests = 0;
};

} // namespace tarvo
