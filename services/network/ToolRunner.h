#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace network {

// One run of a board tool: the program by name (found on the search path)
// and its arguments as a list. No shell sees them, so an SSID, a PIN or an
// APN is always one argument and never changes what runs.
struct ToolCall
{
   QString program;
   QStringList arguments;
   int limitMs = 400; // then the tool is asked to terminate
};

// How long the tools are waited for: each supplicant or QMI client call, and
// the Ethernet pair (ip and mdio, run side by side).
struct Limits
{
   int toolMs = 400;
   int ethernetMs = 200;
};

// What a tool printed: the bytes before the first NUL, as UTF-8.
QString ToolOutput(const QByteArray& bytes);

// What a tool printed, and whether it ended by itself within its limit: one
// ended at the limit (or that crashed or never started) may have printed
// half an answer, or none yet.
struct ToolResult
{
   QString output;
   bool finished = false;
};

// Runs a tool and waits for it at most its limit, blocking the caller. A
// tool that is missing, fails or prints nothing gives an empty text;
// standard error is dropped. The input is written to the tool's standard
// input, which is then closed: the way to give what no other user may read
// (a command line is public in /proc).
ToolResult CallTool(const ToolCall& call, const QByteArray& input = {});
// The same where whatever was printed is used, finished or not (a status).
QString RunTool(const ToolCall& call, const QByteArray& input = {});

// Runs tools without blocking: each answer arrives through the event loop
// of the thread that owns the runner, after the tool ended or its limit
// ran out (whatever it printed until then). Tools still running when the
// runner goes are ended.
class ToolRunner : public QObject
{
public:
   using Done = std::function<void(const QString& output)>;

   explicit ToolRunner(QObject* parent = nullptr);
   ~ToolRunner() override;
   ToolRunner(const ToolRunner&) = delete;
   ToolRunner& operator=(const ToolRunner&) = delete;

   void Start(const ToolCall& call, Done done);
   // Tools started whose answer has not arrived yet.
   int GetRunning() const noexcept { return static_cast<int>(m_jobs.size()); }

private:
   struct Job;
   void Finish(Job* job);

   std::vector<std::unique_ptr<Job>> m_jobs;
};

} // namespace network
