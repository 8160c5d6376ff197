#pragma once

#include "foundation/time/DateTime.h"

#include <QFile>

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace core {

// A raw recording file: CAN values ("CAN-NOD"), GDL 90 input ("GDL90") or
// attitude snapshots ("KalmanData"). Writers on any thread, control on the
// GUI thread; every operation holds the recorder's mutex. A write that fails
// (stick full or pulled) stops the recording and leaves the error to show in
// place of the data rate.
class DataRecorder
{
public:
   explicit DataRecorder(std::string prefix = {}) : m_prefix(std::move(prefix)) {}
   virtual ~DataRecorder();
   DataRecorder(const DataRecorder&) = delete;
   DataRecorder& operator=(const DataRecorder&) = delete;

   // Opens a new recording (an open one is closed first); false when the
   // file cannot be opened.
   virtual bool Start(const std::string& fileName);
   virtual void Stop();
   virtual void Mark() {}

   // Appends the bytes while recording; a failed or short write stops the
   // recording (false).
   bool Write(std::span<const std::uint8_t> bytes);
   bool IsRecording() const;

   // Bytes taken since the last start (the last few kilobytes reach the file
   // at the latest with Stop).
   std::uint32_t GetByteCount() const;
   // Why the last recording stopped by itself; empty when it did not.
   std::string GetError() const;

   // Called when a recording stops by itself, on the writer's thread with
   // the recorder's mutex held: it only hands the news over (a queued call).
   void SetOnStoppedItself(std::function<void()> hook);

   const std::string& GetPrefix() const noexcept { return m_prefix; }
   void SetPrefix(std::string prefix) { m_prefix = std::move(prefix); }

   // folder/prefix-DD.MM.YY-HH-MM-SS.dat; every ':' becomes '-'.
   std::string MakeFileName(const std::filesystem::path& folder, const common::DateTime& time) const;

private:
   static constexpr std::size_t BufferSize = 4096;

   bool FlushLocked();
   void FailLocked(const QString& why);

   mutable std::mutex m_mutex;
   // Mirrors m_file.isOpen() (written under the mutex): a writer that finds
   // the recorder closed does not take the mutex.
   std::atomic<bool> m_open{false};
   QFile m_file;
   std::string m_prefix;
   // Written to the file in BufferSize pieces.
   std::array<std::uint8_t, BufferSize> m_pending{};
   std::size_t m_pendingSize = 0;
   std::uint32_t m_bytes = 0;
   std::string m_error;
   std::function<void()> m_onStoppedItself;
};

} // namespace core
