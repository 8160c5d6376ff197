#include "services/network/ToolRunner.h"

#include <QProcess>
#include <QTimer>

#include <algorithm>

namespace network {

QString ToolOutput(const QByteArray& bytes)
{
   const int nul = bytes.indexOf('\0');
   return QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
}

namespace {

// How long a tool asked to terminate has before it is killed.
constexpr int TerminateGraceMs = 200;

void Prepare(QProcess& process)
{
   process.setStandardErrorFile(QProcess::nullDevice());
}

} // namespace

QString RunTool(const ToolCall& call)
{
   QProcess process;
   Prepare(process);
   process.start(call.program, call.arguments);
   process.waitForFinished(call.limitMs);
   const QByteArray out = process.readAllStandardOutput();
   if (process.state() != QProcess::NotRunning) {
      process.terminate();
      // A tool that ignores the request is killed when the object goes.
      process.waitForFinished(100);
   }
   return ToolOutput(out);
}

struct ToolRunner::Job
{
   QProcess process;
   QTimer limit;
   Done done;
   bool finished = false;
};

ToolRunner::ToolRunner(QObject* parent) : QObject(parent) {}

ToolRunner::~ToolRunner()
{
   for (auto& job : m_jobs) {
      job->process.disconnect();
      job->process.kill();
      job->process.waitForFinished(1000);
   }
}

void ToolRunner::Start(const ToolCall& call, Done done)
{
   auto job = std::make_unique<Job>();
   Job* j = job.get();
   j->done = std::move(done);
   Prepare(j->process);
   j->limit.setSingleShot(true);
   connect(&j->limit, &QTimer::timeout, this, [this, j] { Finish(j); });
   connect(&j->process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this, [this, j] { Finish(j); });
   connect(&j->process, &QProcess::errorOccurred, this, [this, j](QProcess::ProcessError error) {
      if (error == QProcess::FailedToStart) {
         Finish(j);
      }
   });
   m_jobs.push_back(std::move(job));
   j->limit.start(call.limitMs);
   j->process.start(call.program, call.arguments);
}

void ToolRunner::Finish(Job* job)
{
   if (job->finished) {
      return;
   }
   job->finished = true;
   job->limit.stop();
   const QString output = ToolOutput(job->process.readAllStandardOutput());
   job->process.disconnect(this);
   if (job->process.state() != QProcess::NotRunning) {
      job->process.terminate();
   }
   // The job leaves the list now; its process object goes once the loop is
   // back (deleting it inside its own signal is not allowed). A tool that
   // ignored the request to terminate is killed then.
   const auto it = std::find_if(m_jobs.begin(), m_jobs.end(), [job](const auto& p) { return p.get() == job; });
   std::unique_ptr<Job> owned = std::move(*it);
   m_jobs.erase(it);
   Done done = std::move(owned->done);
   QTimer::singleShot(TerminateGraceMs, [owned = std::shared_ptr<Job>(std::move(owned))]() mutable {
      if (owned->process.state() != QProcess::NotRunning) {
         owned->process.kill();
         owned->process.waitForFinished(1000);
      }
      owned.reset();
   });
   if (done) {
      done(output);
   }
}

} // namespace network
