#pragma once

// The real peers of the serial tests: a socat pseudo-terminal pair at a line
// speed, and the nmeapeer tool playing a GNSS or navigator.

#include <QProcess>
#include <QStringList>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <unistd.h>

namespace linepeers {

// Polls until the condition holds or the limit passes; true when it held.
inline bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(30))
{
   const auto end = std::chrono::steady_clock::now() + limit;
   while (!condition()) {
      if (std::chrono::steady_clock::now() > end) {
         return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
   }
   return true;
}

// A program that runs for the peer's lifetime.
class Peer
{
public:
   Peer(const QString& program, const QStringList& arguments)
   {
      m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
      m_process.start(program, arguments);
      m_started = m_process.waitForStarted(10000);
   }
   Peer(const Peer&) = delete;
   Peer& operator=(const Peer&) = delete;
   ~Peer()
   {
      if (m_process.state() != QProcess::NotRunning) {
         m_process.terminate();
         if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(10000);
         }
      }
   }
   bool IsStarted() const noexcept { return m_started; }
   // Waits for a line of its standard output that holds the text.
   bool WaitForOutput(const QString& text)
   {
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (std::chrono::steady_clock::now() < end) {
         m_output += m_process.readAllStandardOutput();
         if (m_output.contains(text.toUtf8())) {
            return true;
         }
         m_process.waitForReadyRead(100);
      }
      return false;
   }

   // Waits for the text `then` after the first line holding `first`.
   bool WaitForOutputAfter(const QString& first, const QString& then)
   {
      if (!WaitForOutput(first)) {
         return false;
      }
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (std::chrono::steady_clock::now() < end) {
         m_output += m_process.readAllStandardOutput();
         const qsizetype at = m_output.indexOf(first.toUtf8());
         if (m_output.indexOf(then.toUtf8(), at + first.size()) >= 0) {
            return true;
         }
         m_process.waitForReadyRead(100);
      }
      return false;
   }

private:
   QProcess m_process;
   QByteArray m_output;
   bool m_started = false;
};

// socat's two linked pseudo-terminals, both set to the speed; `a` and `b`
// are the links.
class SocatPair
{
public:
   SocatPair(const std::filesystem::path& a, const std::filesystem::path& b, int speed)
      : m_a(a),
        m_b(b),
        m_socat("socat", {QString::fromStdString("pty,raw,echo=0,b" + std::to_string(speed) + ",link=" + a.string()),
                          QString::fromStdString("pty,raw,echo=0,b" + std::to_string(speed) + ",link=" + b.string())})
   {
      m_ready = m_socat.IsStarted()
             && WaitFor([&] { return std::filesystem::exists(m_a) && std::filesystem::exists(m_b); });
   }
   bool IsReady() const noexcept { return m_ready; }

private:
   std::filesystem::path m_a;
   std::filesystem::path m_b;
   Peer m_socat;
   bool m_ready = false;
};

// Where the build put the NMEA peer tool.
inline std::string NmeaPeerPath()
{
   return std::string(TARVO_BINARY_DIR) + "/tools/nmeapeer/nmeapeer";
}

} // namespace linepeers
