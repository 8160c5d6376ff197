#include "services/network/ToolRunner.h"

#include "foundation/system/ChildProcess.h"

#include <QCoreApplication>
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

ToolResult CallTool(const ToolCall& call, const QByteArray& input)
{
   common::ChildProcess process;
   Prepare(process);
   process.start(call.program, call.arguments);
   if (!input.isEmpty()) {
      process.write(input);
   }
   process.closeWriteChannel();
   // False as well for a tool that never started.
   const bool ended = process.waitForFinished(call.limitMs);
   const QByteArray out = process.readAllStandardOutput();
   if (process.state() != QProcess::NotRunning) {
      process.terminate();
      if (!process.waitForFinished(TerminateGraceMs)) {
         process.kill(); // it ignored the request
         process.waitForFinished(TerminateGraceMs);
      }
   }
   return {ToolOutput(out), ended && process.exitStatus() == QProcess::NormalExit};
}

QString RunTool(const ToolCall& call, const QByteArray& input)
{
   return CallTool(call, input).output;
}

struct ToolRunner::Job
{
   common::ChildProcess* process = nullptr; // the runner's child until it is let go
   QTimer limit;
   Done done;
   bool finished = false;
};

ToolRunner::ToolRunner(QObject* parent) : QObject(parent) {}

ToolRunner::~ToolRunner()
{
   for (auto& job : m_jobs) {
      job->process->disconnect();
      job->process->kill();
      job->process->waitForFinished(1000);
      delete job->process;
   }
}

void ToolRunner::Start(const ToolCall& call, Done done)
{
   auto job = std::make_unique<Job>();
   Job* j = job.get();
   j->done = std::move(done);
   j->process = new common::ChildProcess(this);
   Prepare(*j->process);
   j->limit.setSingleShot(true);
   connect(&j->limit, &QTimer::timeout, this, [this, j] { Finish(j); });
   connect(j->process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this, [this, j] { Finish(j); });
   connect(j->process, &QProcess::errorOccurred, this, [this, j](QProcess::ProcessError error) {
      if (error == QProcess::FailedToStart) {
         Finish(j);
      }
   });
   m_jobs.push_back(std::move(job));
   j->limit.start(call.limitMs);
   j->process->start(call.program, call.arguments);
}

void ToolRunner::Finish(Job* job)
{
   if (job->finished) {
      return;
   }
   job->finished = true;
   job->limit.stop();
   QProcess* process = job->process;
   const QString output = ToolOutput(process->readAllStandardOutput());
   process->disconnect(this);
   // Let go without waiting on the GUI thread: a finished process goes once
   // the loop is back (not inside its own signal); one still running is
   // asked to terminate, killed after a grace time, and goes when it ended.
   // Until then it belongs to the application, which ends it at the latest.
   process->setParent(QCoreApplication::instance());
   if (process->state() == QProcess::NotRunning) {
      process->deleteLater();
   } else {
      connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), process, &QObject::deleteLater);
      process->terminate();
      QTimer::singleShot(TerminateGraceMs, process, [process] { process->kill(); });
   }
   const auto it = std::find_if(m_jobs.begin(), m_jobs.end(), [job](const auto& p) { return p.get() == job; });
   const Done done = std::move((*it)->done);
   m_jobs.erase(it);
   if (done) {
      done(output);
   }
}

} // namespace network
