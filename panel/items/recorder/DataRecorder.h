#pragma once

#include "panel/AbstractItem.h"

#include <cstdint>
#include <string>

namespace core {
class DataRecorder;
}

namespace panel::item {

class AbstractRecorderSource;

// The button that starts one of the display's raw data recorders on the USB
// stick, stops it (left half) or sets a marker (right half) while it runs,
// with the recorder's name and, while recording, its write rate.
class DataRecorder : public AbstractItem
{
public:
   // Messages are shown this long and not repeated within the second time.
   static constexpr unsigned int MessageMs = 6000;
   static constexpr unsigned int MessageSuppressMs = 5000;

   // kind: the "Recorder" service setting (1 Kalman, 2 GDL90, 3 CAN NOD
   // data). The item keeps the rectangle's left, top and width; it is half
   // as high as wide.
   DataRecorder(AbstractRecorderSource* source, std::uint8_t kind, const QRect& rect);

   void PrepareDraw(PainterGL* painter) override;
   void Draw(PainterGL* painter) override;
   bool OnTouch(const QPoint& point) override;

   // The recorder the setting picks: 2 GDL 90, 3 CAN values, any other the
   // attitude snapshots.
   static int RecorderKind(std::uint8_t setting) noexcept;
   core::DataRecorder* GetRecorder() const;
   // The rate text; renewed by UpdateRate (each frame while recording) once
   // more than a second has passed since it was last.
   const std::string& GetRate() const noexcept { return m_sRate; }
   void UpdateRate(std::uint32_t now);
   // Opens a new recording on the USB stick.
   void TryStart();

private:
   AbstractRecorderSource* m_source;
   std::uint8_t m_kind;
   std::uint32_t m_iLastTime;
   std::uint32_t m_iLastBytes = 0;
   std::string m_sRate;
   int m_record = -1;
   int m_stop = -1;
};

} // namespace panel::item
