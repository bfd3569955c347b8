#pragma once

#include <QWidget>
#include <functional>

namespace pelm {

// Runs `action` once `window` has drawn its first frame, its children included: queued at the
// window's first paint. What waits on the disk goes here, out of the time to the first frame.
// Several of them run in the reverse order they were asked for, as event filters do.
void AfterFirstFrame(QWidget& window, std::function<void()> action);

}  // namespace pelm
