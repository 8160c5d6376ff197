#pragma once

// The board's network tools and files for the tests: a root folder (as
// TARVO_ROOT) with the interface folders a test gives, and the stand-in
// tool (services/tests/network/fake-tool.sh) linked as wpa_cli, qmicli and
// mdio (and ip when asked) in a folder put first on PATH. Each records its
// argument lists and prints the answer the test left for its command.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace networktest {

inline QCoreApplication& CoreApp()
{
   if (QCoreApplication::instance() == nullptr) {
      static int argc = 1;
      static char name[] = "networktest";
      static char* argv[] = {name, nullptr};
      static QCoreApplication app(argc, argv);
   }
   return *QCoreApplication::instance();
}

// Processes events until done() holds or a minute has passed (a broken
// test fails rather than hangs).
template <typename F>
bool WaitFor(F done)
{
   QElapsedTimer t;
   t.start();
   while (!done()) {
      if (t.elapsed() > 60000) {
         return false;
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      QThread::msleep(2);
   }
   return true;
}

class FakeBoard
{
public:
   explicit FakeBoard(bool fakeIp = false)
   {
      static int s_count = 0;
      m_root = QString::fromStdString((std::filesystem::path(TARVO_BINARY_DIR) / "test-tmp"
                                       / ("network-" + std::to_string(::getpid()) + "-" + std::to_string(s_count++)))
                                         .string());
      QDir(m_root).removeRecursively();
      QDir().mkpath(m_root + "/bin");
      QDir().mkpath(m_root + "/fakes");
      QDir().mkpath(m_root + "/rw");
      QDir().mkpath(m_root + "/etc");
      const QString tool = QStringLiteral(TARVO_SOURCE_DIR "/services/tests/network/fake-tool.sh");
      QStringList tools{"wpa_cli", "qmicli", "mdio"};
      if (fakeIp) {
         tools << "ip";
      }
      for (const QString& name : tools) {
         QFile::link(tool, m_root + "/bin/" + name);
      }
      m_path = qgetenv("PATH");
      qputenv("PATH", (m_root + "/bin:").toUtf8() + m_path);
      qputenv("NETWORK_FAKES", (m_root + "/fakes").toUtf8());
      ::setenv("TARVO_ROOT", m_root.toUtf8().constData(), 1);
   }
   ~FakeBoard()
   {
      qputenv("PATH", m_path);
      qunsetenv("NETWORK_FAKES");
      ::unsetenv("TARVO_ROOT");
      QDir(m_root).removeRecursively();
   }
   FakeBoard(const FakeBoard&) = delete;
   FakeBoard& operator=(const FakeBoard&) = delete;

   const QString& Root() const noexcept { return m_root; }
   void AddInterface(const char* name) { QDir().mkpath(m_root + "/sys/class/net/" + name); }
   // What the tool prints for a command (wpa_cli: the command; qmicli: the
   // option before "="; ip and mdio: any).
   void Answer(const QString& tool, const QString& command, const QByteArray& text)
   {
      WriteFile("/fakes/" + tool + "." + command, text);
   }
   void Answer(const QString& tool, const QByteArray& text) { Answer(tool, "answer", text); }
   // The tool hangs after printing its answer.
   void Hang(const QString& tool) { WriteFile("/fakes/" + tool + ".hang", ""); }
   // The commands the tool got, in order, each as its argument list (a
   // command wpa_cli read on standard input as the command line it stands
   // for).
   std::vector<QStringList> Calls(const QString& tool) const { return Lines(tool + ".calls"); }
   // The command lines the tool really ran with, as every user sees them.
   std::vector<QStringList> CommandLines(const QString& tool) const { return Lines(tool + ".argv"); }
   std::vector<QStringList> Lines(const QString& name) const
   {
      std::vector<QStringList> calls;
      QFile file(m_root + "/fakes/" + name);
      if (file.open(QIODevice::ReadOnly)) {
         for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.isEmpty()) {
               QStringList args = QString::fromUtf8(line).split(QChar(0x1f));
               args.removeLast();
               calls.push_back(args);
            }
         }
      }
      return calls;
   }
   // Whether the tool was called with exactly these arguments.
   bool WasCalled(const QString& tool, const QStringList& args) const
   {
      const std::vector<QStringList> calls = Calls(tool);
      return std::find(calls.begin(), calls.end(), args) != calls.end();
   }
   // The commands (wpa_cli: third argument; qmicli: first).
   QStringList Commands(const QString& tool) const
   {
      QStringList commands;
      const int at = tool == "wpa_cli" ? 2 : 0;
      for (const QStringList& call : Calls(tool)) {
         commands << call.value(at);
      }
      return commands;
   }
   void WriteFile(const QString& rooted, const QByteArray& content) const
   {
      QDir().mkpath(QFileInfo(m_root + rooted).path());
      QFile file(m_root + rooted);
      EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << rooted.toStdString();
      file.write(content);
   }
   QByteArray ReadFile(const QString& rooted) const
   {
      QFile file(m_root + rooted);
      return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
   }

private:
   QString m_root;
   QByteArray m_path;
};

} // namespace networktest
