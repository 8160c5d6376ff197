#pragma once

#include "foundation/units/Unit.h"

#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <functional>
#include <vector>

namespace widget {

// What the view reads of the input/output box's status block, in the base
// unit of each quantity (amperes, volts, ratio 0 to 1). The dialog owns the
// block and refreshes it on the GUI thread.
class UlvoReadings
{
public:
   virtual ~UlvoReadings() = default;
   virtual float GetPortCurrent(int port) const = 0;
   virtual float GetPTT(int channel) const = 0;
   virtual float GetRefVoltage() const = 0;
   virtual float GetInVoltage(int input) const = 0;
   virtual float GetMotorCurrent(int motor, int direction) const = 0;
};

// The input/output box's top side with its live values written at their
// connectors. It only draws.
class WidgetUlvoView : public QWidget
{
public:
   struct ValueXY
   {
      QRect rect;
      unit::Key unit = unit::NoUnit;
      std::function<float()> value;

      // "<value> <unit>": 0 decimals for "%" and "mA", 2 otherwise.
      QString GetText() const;
      void Draw(QPainter& painter) const;
   };

   WidgetUlvoView(const UlvoReadings& status, QWidget* parent = nullptr);

   const std::vector<ValueXY>& GetValues() const noexcept { return m_values; }

protected:
   void paintEvent(QPaintEvent* event) override;

private:
   void Add(int x, int y, unit::Key unit, std::function<float()> value);
   void DrawBackground(QPainter& painter);
   void DrawValues(QPainter& painter);

   std::vector<ValueXY> m_values;
   QPixmap m_background;
   const UlvoReadings* m_status;
};

} // namespace widget
