#pragma once

#include <QProcess>

#include <sys/types.h>

namespace common {

// A program started by this one that ends with it: when the thread that
// started it goes (the program killed, or crashed), the kernel kills the
// program too, so nothing goes on writing for a program that is gone (tar
// and gzip filling an archive on the stick), nor holds this program's
// descriptors. That holds from the fork on: a child that Qt still holds back
// before it runs the program (a kill between the two) goes as well.
// Otherwise a QProcess; start it through this class's start.
class ChildProcess : public QProcess
{
public:
   explicit ChildProcess(QObject* parent = nullptr);

   void start(const QString& program, const QStringList& arguments, OpenMode mode = ReadWrite);

protected:
   void setupChildProcess() override;

private:
   pid_t m_program;
};

} // namespace common
