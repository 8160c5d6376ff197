#pragma once

#include <QProcess>

#include <sys/types.h>

namespace common {

// A program started by this one that ends with it: when the thread that
// started it goes (the program killed, or crashed), the kernel kills the
// program too, so nothing goes on writing for a program that is gone (tar
// and gzip filling an archive on the stick). Otherwise a QProcess.
class ChildProcess : public QProcess
{
public:
   explicit ChildProcess(QObject* parent = nullptr);

protected:
   void setupChildProcess() override;

private:
   pid_t m_program;
};

} // namespace common
