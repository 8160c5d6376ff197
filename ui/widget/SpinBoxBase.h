#pragma once

#include "app/base/AbstractInput.h"
#include "foundation/math/NumberSections.h"

#include <QLineEdit>

#include <cstdint>
#include <span>

namespace widget {

// A number edited section by section (hemisphere, degrees, minutes; MHz,
// 100 kHz, 5 kHz; the squawk digits): the knob changes the highlighted
// section only, OK moves the highlight on, and OK after the last section
// confirms. A tap acts as OK.
class SpinBoxBase : public QLineEdit, public core::AbstractInput
{
   Q_OBJECT

public:
   // Where a section stands in the text.
   struct EditSection
   {
      std::int16_t position;
      std::int16_t length;
   };

   SpinBoxBase(double resolution, double minimum, double maximum, std::span<const int> radices, bool signSection,
               std::span<const EditSection> editSections, QWidget* parent = nullptr);

   double GetValue() const noexcept { return m_value; }
   int GetSelected() const noexcept { return m_selected; }
   const numeric::NumberSections& GetSections() const noexcept { return m_sections; }

   // Clamped and rounded to the resolution; emits nothing.
   virtual void SetValue(float value);
   bool HandleOk() override;
   bool HandleCancel() override;
   bool HandleKnob(bool clockwise) override;

public Q_SLOTS:
   void Increase() { HandleKnob(true); }
   void Decrease() { HandleKnob(false); }

Q_SIGNALS:
   void OKPressed();
   void CancelPressed();
   void ValueChanged(double value);

protected:
   virtual void UpdateText() = 0;
   virtual void ChangeValue(numeric::NumberSection::Step step);

   void mouseReleaseEvent(QMouseEvent* event) override;
   void paintEvent(QPaintEvent* event) override;

   double m_value = 0;
   int m_selected = 0;
   numeric::NumberSections m_sections;
   std::span<const EditSection> m_editSections;
};

// A latitude or longitude in radians, as hemisphere, degrees, minutes and
// seconds.
class DegreeSpinBox : public SpinBoxBase
{
   Q_OBJECT

public:
   enum Direction
   {
      Latitude = 0,
      Longitude = 1,
   };

   explicit DegreeSpinBox(Direction direction, QWidget* parent = nullptr);
   static std::span<const EditSection> GetEditSection(Direction direction);

protected:
   void UpdateText() override;

private:
   char m_negative;
   char m_positive;
   Direction m_direction;
};

// A COM frequency in MHz that shows only the channel names of the 8.33 kHz
// spacing (no names ending in 20, 45, 70 or 95 kHz).
class RadioSpinBox : public SpinBoxBase
{
   Q_OBJECT

public:
   RadioSpinBox(double minimumMHz, double maximumMHz, QWidget* parent = nullptr);

   void SetValue(float value) override;
   bool IsValid() const;

protected:
   void UpdateText() override;
   void ChangeValue(numeric::NumberSection::Step step) override;
};

// A four-digit octal transponder code written as a decimal number.
class SquawkSpinBox : public SpinBoxBase
{
   Q_OBJECT

public:
   explicit SquawkSpinBox(QWidget* parent = nullptr);

protected:
   void UpdateText() override;
};

} // namespace widget
