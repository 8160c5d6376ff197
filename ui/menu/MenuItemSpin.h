#pragma once

#include "foundation/units/Unit.h"
#include "ui/menu/Dialogs.h"
#include "ui/menu/MenuItemBase.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <string_view>
#include <type_traits>

namespace menu {

// A numeric range: lower and upper limit, step, decimals.
struct LoHiStDec
{
   float lower = 0;
   float upper = 0;
   float step = 0;
   unsigned int decimals = 0;
};

// A numeric value kept in a system unit and shown and edited in a user
// unit. OK opens a value dialog. A live row hands every value turned to
// the owner at once (the units follow the knob); cancel and the inactivity
// time-out leave the last value turned and send nothing further, so a
// dialog left untouched sends nothing at all. A row that never got a value
// (its unit could not be read) refuses to be edited.
class MenuItemSpinBase : public AbstractMenuItemEdit
{
public:
   explicit MenuItemSpinBase(const QString& title);

   // Stores the limits moved inwards by a millionth of the range; neither
   // clamps nor redisplays. A step of 0 or less (or not a number) is refused
   // and the range left unchanged: it would make the display step loop.
   bool SetRange(float lower, float upper, float step, int decimals);
   // The record in unit; limits converted as values, the step as a
   // difference. The system unit must be set before.
   bool SetRange(const LoHiStDec& range, unit::Key unit);
   void SetUnits(unit::Key system, unit::Key user);
   // System unit; clamped into the limits when lower < upper.
   void SetValue(float value);
   void UpdateDisplay();
   bool HasValue() const noexcept { return m_hasValue; }

   bool IsConvertible() const;
   float GetNormalizedStep() const;

   int Edit(int autoCancelMs) override;

   virtual QString FormatValue(float userValue) const;
   virtual QString GetSuffix() const;
   virtual float ConvertToSystem(float value) const;
   virtual float ConvertToUser(float value) const;
   virtual float ConvertDifferenceToUser(float value) const;
   virtual float ConvertDifferenceToSystem(float value) const;

   bool live = true;
   float lower = 0;
   float upper = 100;
   QString minimumText;
   QString maximumText;
   float step = 1;
   int decimals = 0;
   bool wrap = false;
   unit::Key systemUnit = unit::NoUnit;
   unit::Key userUnit = unit::NoUnit;
   float value = 0;

protected:
   // Opens the dialog, then finishes the edit with its result.
   int EditWith(Dialogs::Spin kind, int autoCancelMs);

   bool m_hasValue = false;
};

// A numeric row that hands its value to the owner as T (integers rounded,
// halves away from zero).
template <typename T>
class MenuItemSpin : public MenuItemSpinBase
{
public:
   explicit MenuItemSpin(const QString& title) : MenuItemSpinBase(title) {}

   // Every change while live; once when the dialog closes when not live.
   std::function<void(T)> callback;
   // Once when the dialog closes, with the value and how it closed
   // (accepted, or rejected by cancel or the time-out).
   std::function<void(T, QDialog::DialogCode)> finish;

   static T Cast(float x)
   {
      if constexpr (std::is_floating_point_v<T>)
         return static_cast<T>(x);
      else
         return static_cast<T>(qRound(x));
   }

   void ValueChanged(QVariant v) override
   {
      const float x = ConvertToSystem(v.toFloat());
      if (live && callback)
         callback(Cast(x));
      SetValue(x);
   }

   void EditingFinished(QDialog::DialogCode code) override
   {
      if (!live && callback)
         callback(Cast(value));
      if (finish)
         finish(Cast(value), code);
   }
};

// The COM standby frequency in MHz on the 5 kHz grid; the owner's value
// callback retunes the radio at every step. Its dialog always accepts and
// does not finish the edit.
class MenuItemRadio : public MenuItemSpin<float>
{
public:
   MenuItemRadio(std::string_view title, int iconId, float standbyMHz);
   int Edit(int autoCancelMs) override;
};

// The transponder standby code, its four octal digits read as a decimal
// number.
class MenuItemSquawk : public MenuItemSpin<float>
{
public:
   MenuItemSquawk(std::string_view title, int iconId, unsigned short code);
   int Edit(int autoCancelMs) override;
   QString FormatValue(float userValue) const override;
};

// A value shown beside the live reading of its sensor (user unit).
class MenuItemSpinReadback : public MenuItemSpin<float>
{
public:
   using MenuItemSpin<float>::MenuItemSpin;
   int Edit(int autoCancelMs) override;

   std::function<float()> readback;
};

// The baro correction.
class MenuItemSpinQNH : public MenuItemSpin<float>
{
public:
   using MenuItemSpin<float>::MenuItemSpin;
   int Edit(int autoCancelMs) override;
};

} // namespace menu
