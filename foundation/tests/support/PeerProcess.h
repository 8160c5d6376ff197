#pragma once

// Runs a reference tool (md5sum, base64, gzip, python3 ...) on bytes given on
// its standard input and returns its standard output, so tests compare our
// codecs with the real thing. nullopt when the tool is missing or fails.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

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
   process.start(program, arguments);
   if (!process.waitForStarted(10000))
      return std::nullopt;
   process.write(input);
   process.closeWriteChannel();
   if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
      return std::nullopt;
   return process.readAllStandardOutput();
}

} // namespace peer
