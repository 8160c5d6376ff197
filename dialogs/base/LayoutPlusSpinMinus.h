#pragma once

#include <utility>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace dialog {

// Builds the "-" / "+" row of the value editors around an editor: "-", the
// editor and "+" in this order, with the editors' large font. Returns the
// two buttons, minus first; the caller connects them. The buttons take no
// focus, so the knob stays with the editor.
std::pair<QPushButton*, QPushButton*> LayoutPlusSpinMinus(QHBoxLayout* layout, QWidget* editor);

} // namespace dialog
