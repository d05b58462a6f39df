#pragma once

// A request-service title's trailer: its candidate addresses in turn, a
// link that is not a video-site link handed to the browser when the viewer
// wants trailers outside, else the trailer page, which is told whether more
// candidates follow (then it closes with false instead of showing its own
// failure); the next candidate is tried only after such a false.

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace tarvo {

struct SeerrTrailerSteps {
    // The candidate goes to the browser first (no video-site id, and the
    // viewer's setting says so).
    std::function<bool(const QString &candidate)> opensExternally;
    // True when the browser took it.
    std::function<QCoro::Task<bool>(QString candidate)> openExternally;
    // Pushes a location with its extra value; completes with the result the
    // page closed with.
    std::function<QCoro::Task<QVariant>(QString location, QVariant extra)> push;
    // The page that asked is still shown.
    std::function<bool()> screenAlive;
};

QCoro::Task<void> playSeerrTrailer(QStringList candidates, SeerrTrailerSteps steps);

} // namespace tarvo
