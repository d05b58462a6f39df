#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>

namespace tarvo {

// The immersive system-UI mode claimed by full-screen screens (book reader,
// game players, photo viewer, video player): immersive while any claim is held.
// There are no system bars on the desktop; the claims are kept all the same.
class SystemUi {
public:
    static void hold(const void *owner);
    static void release(const void *owner);
    static bool immersive();
    static void resetForTesting();
};

// Picture-in-picture has no window of its own on this platform; the service
// keeps its owner bookkeeping so callers behave alike everywhere.
class PipService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // On records the owner; off clears it unless another owner asks.
    void enableAutoPiP(bool enabled, const void *owner = nullptr);
    const void *owner() const { return m_owner; }
    void updatePiPActions(bool playing) { Q_UNUSED(playing) }

private:
    const void *m_owner = nullptr;
};

} // namespace tarvo
