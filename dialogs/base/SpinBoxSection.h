#pragma once

#include <QTimer>

class QDialog;
class QHBoxLayout;

namespace widget {
class SpinBoxBase;
} // namespace widget

namespace dialog {

// The sectioned editors: the knob moves one section (MHz, 100 kHz, 5 kHz;
// a squawk digit; hemisphere, degrees, minutes) at a time. Each closes
// after 10 s without a change.
inline constexpr int SectionIdleMs = 10000;

namespace section {

// "-", the box, "+": the buttons step the highlighted section.
QHBoxLayout* MakeSpinLine(widget::SpinBoxBase* box);

// Starts the editor's idle time; when it runs out, close is called (not
// while a message pop-up holds the knob: ConnectIdle).
void StartIdle(QTimer& timer, QDialog* dialog, void (QDialog::*close)());

} // namespace section

} // namespace dialog
