#include "panel/items/recorder/DataRecorder.h"

#include "app/DataRecorder.h"
#include "app/base/Pixmaps.h"
#include "foundation/time/MonotonicClock.h"
#include "panel/PainterGL.h"
#include "panel/items/Sources.h"
#include "services/partition/Filesystem.h"
#include "services/partition/StickAction.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <fmt/format.h>

namespace panel::item {

namespace {

constexpr std::uint32_t RecorderRateMs = 1000;

QRect HalfAsHigh(const QRect& rect)
{
   return QRect(QPoint(rect.left(), rect.top()), QPoint(rect.right(), rect.top() + rect.width() / 2 - 1));
}

} // namespace

DataRecorder::DataRecorder(AbstractRecorderSource* source, std::uint8_t kind, const QRect& rect)
   : AbstractItem(QStringLiteral("Data Recorder"), HalfAsHigh(rect)),
     m_source(source),
     m_kind(kind),
     m_iLastTime(common::GetMonotonicMs())
{
   SetAspectRatio(0.5f);
}

int DataRecorder::RecorderKind(std::uint8_t setting) noexcept
{
   return setting == 2 || setting == 3 ? setting : 1;
}

core::DataRecorder* DataRecorder::GetRecorder() const
{
   return m_source != nullptr ? m_source->GetRecorder(RecorderKind(m_kind)) : nullptr;
}

void DataRecorder::PrepareDraw(PainterGL* painter)
{
   m_record = painter->AddToAtlas(pixmap::Id{16}, "DR:Rec");
   m_stop = painter->AddToAtlas(pixmap::Id{17}, "DR:Stop");
}

void DataRecorder::UpdateRate(std::uint32_t now)
{
   const core::DataRecorder* recorder = GetRecorder();
   if (recorder == nullptr || common::MsSince(m_iLastTime, now) <= RecorderRateMs) {
      return;
   }
   const std::uint32_t bytes = recorder->GetByteCount();
   // A count below the last one belongs to a recording started since:
   // all of it is new, never a negative rate.
   const std::uint32_t written = bytes >= m_iLastBytes ? bytes - m_iLastBytes : bytes;
   m_sRate = fmt::format("{:.1f} kb/s", static_cast<double>(written) / 1024.0);
   m_iLastTime = now;
   m_iLastBytes = bytes;
}

void DataRecorder::Draw(PainterGL* painter)
{
   AbstractItem::Draw(painter);
   const QRectF rect(0, 0, GetWidth(), GetHeight());
   core::DataRecorder* recorder = GetRecorder();
   painter->SetFont(12.0f, Qt::white, 1.0f, Qt::black, -1.0f);
   if (recorder != nullptr) {
      painter->AddText(recorder->GetPrefix(), rect, 0.5f, 0.03f);
   }
   if (recorder == nullptr || !recorder->IsRecording()) {
      painter->AddImage(rect, m_record);
      return;
   }
   painter->AddImage(rect, m_stop);
   UpdateRate(common::GetMonotonicMs());
   painter->AddText(m_sRate, rect, 0.5f, 0.97f);
}

bool DataRecorder::OnTouch(const QPoint& point)
{
   core::DataRecorder* recorder = GetRecorder();
   if (recorder == nullptr) {
      return true;
   }
   if (!recorder->IsRecording()) {
      TryStart();
   } else if (point.x() < GetWidth() / 2) {
      // The stop side of the button.
      recorder->Stop();
      // The recording's hold on the stick ends: read-only again.
      core::StickAction::EndFinished(m_source->GetFilesystem());
      m_source->PostMessage("Recording stopped.");
   } else {
      recorder->Mark();
      m_source->PostMessage("Marker was set.");
   }
   return true;
}

void DataRecorder::TryStart()
{
   core::DataRecorder* recorder = GetRecorder();
   core::Filesystem* fs = m_source != nullptr ? m_source->GetFilesystem() : nullptr;
   if (recorder == nullptr || fs == nullptr) {
      if (m_source != nullptr) {
         m_source->PostMessage("USB Write access failed.");
      }
      return;
   }
   // The recording holds the stick until it stops: nothing else remounts
   // it under the file being written. Read-only again on every way out,
   // unless a recording goes on.
   core::StickAction stick(fs);
   if (!stick) {
      return; // told: another action has the stick
   }
   switch (stick.MountRW()) {
   case core::Filesystem::StepResult::Busy: return;
   case core::Filesystem::StepResult::Failed: m_source->PostMessage("USB Write access failed."); return;
   case core::Filesystem::StepResult::Done: break;
   }
   if (!stick.StillMounted()) {
      return; // told
   }
   const std::string file = recorder->MakeFileName(stick.Folder(), m_source->GetLocalDateTime());
   const bool started = recorder->Start(file);
   // The first rate counts from this start.
   m_iLastBytes = 0;
   m_iLastTime = common::GetMonotonicMs();
   m_sRate.clear();
   if (started || recorder->IsRecording()) {
      // A recording that stops by itself (the stick full or pulled) gives
      // the stick back read-only at once, on the GUI thread.
      recorder->SetOnStoppedItself([fs] {
         if (QCoreApplication* application = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
               application, [fs] { core::StickAction::EndFinished(fs); }, Qt::QueuedConnection);
         }
      });
      stick.GoOnWhile([recorder] { return recorder->IsRecording(); });
   }
   m_source->PostMessage(started ? "Data is being stored to:\n" + file : std::string("Can't create file on USB"));
}

} // namespace panel::item
