#pragma once

#include <functional>

class QKeyEvent;

namespace tarvo {

// A held select/enter key on a remote activates once: key down runs the action,
// auto-repeats are swallowed, key up is left to others.
bool isRemoteActivation(const QKeyEvent &event);
bool handleRemoteActivation(const QKeyEvent &event, const std::function<void()> &action);

} // namespace tarvo
