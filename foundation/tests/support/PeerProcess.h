#pragma once

// Runs a reference tool (md5sum, base64, gzip, python3 ...) on bytes given on
// its standard input and returns its standard output, so tests compare our
// codecs with the real thing. nullopt when the tool is missing or fails.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace peer {

inline bool Available(const QString& program)
{
   return !QStandardPaths::findExecutable(program).isEmpty() || QFile::exists(program);
}

inline std::optional<QByteArray> Run(const QString& program, const QStringList& arguments, const QByteArray& input)
{
   if (!Available(program))
      return std::nullopt;
   QProcess process;
   QElapsedTimer clock;
   clock.start();
   // Why the tool gave nothing, for the test's log: which wait ran out and
   // after how long tells a slow machine from a tool that hangs.
   const auto gaveUp = [&](const char* why) {
      std::fprintf(stderr, "peer %s: %s after %lld ms (%s) %s\n", qUtf8Printable(program), why,
                   static_cast<long long>(clock.elapsed()), qUtf8Printable(process.errorString()),
                   process.readAllStandardError().trimmed().constData());
      return std::nullopt;
   };
   process.start(program, arguments);
   if (!process.waitForStarted(10000))
      return gaveUp("not started");
   process.write(input);
   process.closeWriteChannel();
   if (!process.waitForFinished(60000))
      return gaveUp("not finished");
   if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
      return gaveUp(process.exitStatus() == QProcess::NormalExit ? "ended with an error" : "crashed");
   return process.readAllStandardOutput();
}

} // namespace peer
