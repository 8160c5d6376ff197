#pragma once

#include "panel/AbstractItem.h"
#include "panel/items/utils/TwoRows.h"

#include <QRectF>

#include <cstdint>
#include <string_view>

namespace panel::item {

class AbstractRadioSource;
class AbstractTransponderSource;

// The two rows both items show: "ACT:" and "SBY:" with their values.
class AbstractActiveStandby : public AbstractItem
{
public:
   explicit AbstractActiveStandby(const QString& name);

   void PrepareDraw(PainterGL* painter) override;

   const QRectF& GetActiveValueRect() const noexcept { return m_rows.topValue; }
   const QRectF& GetStandbyValueRect() const noexcept { return m_rows.bottomValue; }

protected:
   void DrawBackground(PainterGL* painter) const;
   // The label centred in its rectangle, the value left-aligned in its own.
   static void DrawRow(PainterGL* painter, const QRectF& label, const QRectF& value, std::string_view labelText,
                       std::string_view valueText);

   utils::TwoRows m_rows; // active on top, standby below
};

// The COM radio's active and standby frequency. Shown only while the
// radio is alive; a touch edits the standby frequency, a long touch swaps.
class Radio : public AbstractActiveStandby
{
public:
   explicit Radio(AbstractRadioSource* radio);

   void Draw(PainterGL* painter) override;
   bool OnTouch(const QPoint& point) override;
   bool OnLongTouch(const QPoint& point) override;
   bool IsVisible() const override;

   // 118 MHz reads "118.000".
   static std::string FormatFrequency(float mhz);

private:
   static void DrawFrequency(PainterGL* painter, const QRectF& label, const QRectF& value, std::string_view labelText,
                             float mhz);

   AbstractRadioSource* m_radio;
};

// The transponder's active and standby squawk, the same way.
class Transponder : public AbstractActiveStandby
{
public:
   explicit Transponder(AbstractTransponderSource* transponder);

   void Draw(PainterGL* painter) override;
   bool OnTouch(const QPoint& point) override;
   bool OnLongTouch(const QPoint& point) override;
   bool IsVisible() const override;

   // Squawk 7 reads "0007".
   static std::string FormatSquawk(std::uint16_t squawk);

private:
   static void DrawSquawk(PainterGL* painter, const QRectF& label, const QRectF& value, std::string_view labelText,
                          std::uint16_t squawk);

   AbstractTransponderSource* m_transponder;
};

} // namespace panel::item
