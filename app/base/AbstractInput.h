#pragma once

namespace core {

// The knob-and-key input of a widget. The key handler gives the OK key, the
// cancel key and every knob detent to the widget that has the keyboard focus
// when it implements this; each returns true when it used the input.
class AbstractInput
{
public:
   AbstractInput() = default;
   virtual ~AbstractInput() = default;
   AbstractInput(const AbstractInput&) = delete;
   AbstractInput& operator=(const AbstractInput&) = delete;

   virtual bool HandleOk() = 0;
   virtual bool HandleCancel() = 0;
   // clockwise: one detent to the right.
   virtual bool HandleKnob(bool clockwise) = 0;
   // True turns the stick-grip knob's direction round for this receiver.
   virtual bool IsFikoReversed() const { return false; }
   // True for a window that alone has the keys while it shows (the wait's
   // notice, the power-off countdown): OK held long is its OK too, and opens
   // no page behind it.
   virtual bool TakesLongOk() const { return false; }
};

} // namespace core
