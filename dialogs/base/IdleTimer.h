#pragma once

#include <functional>

class QDialog;
class QTimer;

namespace dialog {

// An editor's idle time counts only while the pilot can work the editor:
// while a pop-up (a message) holds the knob the time does not run out, and
// it starts anew when the editor has the keys back. When it runs out with
// the editor in hand, close is called.
void ConnectIdle(QTimer& timer, QDialog* dialog, std::function<void()> close);

} // namespace dialog
