#pragma once

#include "app/tests/support/ChildProcess.h"
#include "app/tests/support/TlsServer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace onlinetest {

// A free loopback port (bound and released: the broker takes it next).
inline int FreePort()
{
   const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
   sockaddr_in a{};
   a.sin_family = AF_INET;
   a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   socklen_t size = sizeof a;
   int port = 0;
   if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0
       && ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0) {
      port = ntohs(a.sin_port);
   }
   ::close(fd);
   return port;
}

inline bool Accepts(int port)
{
   const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
   sockaddr_in a{};
   a.sin_family = AF_INET;
   a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
   a.sin_port = htons(static_cast<std::uint16_t>(port));
   const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
   ::close(fd);
   return ok;
}

inline QJsonObject Json(const QByteArray& bytes)
{
   return QJsonDocument::fromJson(bytes).object();
}

// Runs the GUI thread's events until the condition holds.
inline bool Spin(const std::function<bool()>& condition)
{
   return apptest::WaitUntil([&] {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      return condition();
   });
}

// The local broker: a plain listener and a TLS one whose certificate a CA
// made by openssl signs for 127.0.0.1; its log names each client's login.
// A recorder (mosquitto_sub on "#") writes what is published, one line per
// message: the topic, a tab and the payload in hex.
class Broker
{
public:
   explicit Broker(const std::filesystem::path& dir) : m_dir(dir)
   {
      if (!apptest::MakeTestCertificates(dir)) {
         return;
      }
      plain = FreePort();
      tls = FreePort();
      std::ofstream(dir / "mosquitto.conf") << "per_listener_settings false\nallow_anonymous true\n"
                                            << "log_type all\nlog_dest stderr\n"
                                            // Run as root, it would drop to a user who cannot read the key.
                                            << (::getuid() == 0 ? "user root\n" : "")
                                            << "listener " << plain << " 127.0.0.1\n"
                                            << "listener " << tls << " 127.0.0.1\n"
                                            << "cafile " << (dir / "ca.pem").string() << "\n"
                                            << "certfile " << (dir / "srv.pem").string() << "\n"
                                            << "keyfile " << (dir / "srv.key").string() << "\n";
      if (!m_broker.Start({"/usr/sbin/mosquitto", "-c", (dir / "mosquitto.conf").string()}, dir, dir / "broker.out",
                          dir / "broker.log")
          || !apptest::WaitUntil([this] { return Accepts(plain) && Accepts(tls); })) {
         plain = 0;
         return;
      }
      m_recorder.Start({"/usr/bin/mosquitto_sub", "-h", "127.0.0.1", "-p", std::to_string(plain), "-i", "recorder",
                        "-t", "#", "-F", "%t\t%x",
                        // Not the huge messages some tests send.
                        "-V", "mqttv5", "-D", "connect", "maximum-packet-size", "4194304"},
                       dir, dir / "recorded.txt", dir / "recorder.err");
      apptest::WaitForText(dir / "broker.log", "as recorder");
   }
   bool IsRunning() const { return plain != 0; }
   // The broker ends at once, as in a crash: the kernel closes its clients'
   // connections without a word of MQTT.
   void Kill() { m_broker.Kill(); }
   std::string Log() const { return apptest::ReadText(m_dir / "broker.log"); }

   // The payloads published on a topic so far, in order. A line the
   // recorder is still writing (a large payload reaches the file in
   // pieces) is not one yet: only lines ended by their line feed count.
   std::vector<QByteArray> Published(const QString& topic) const
   {
      std::vector<QByteArray> found;
      std::ifstream in(m_dir / "recorded.txt");
      std::string line;
      while (std::getline(in, line) && !in.eof()) {
         const auto tab = line.find('\t');
         if (tab != std::string::npos && QString::fromStdString(line.substr(0, tab)) == topic) {
            found.push_back(QByteArray::fromHex(QByteArray::fromStdString(line.substr(tab + 1))));
         }
      }
      return found;
   }
   // Waits (running the GUI thread) until the topic has had count messages.
   std::vector<QByteArray> WaitPublished(const QString& topic, std::size_t count = 1) const
   {
      std::vector<QByteArray> found;
      Spin([&] {
         found = Published(topic);
         return found.size() >= count;
      });
      return found;
   }
   // Publishes as the service does, with mosquitto_pub.
   bool Publish(const QString& topic, const QByteArray& payload) const
   {
      QProcess pub;
      pub.start("/usr/bin/mosquitto_pub", {"-h", "127.0.0.1", "-p", QString::number(plain), "-t", topic, "-m",
                                           QString::fromUtf8(payload)});
      return pub.waitForFinished(60000) && pub.exitCode() == 0;
   }

   // Publishes the file's bytes as one message.
   bool PublishFile(const QString& topic, const std::filesystem::path& file) const
   {
      QProcess pub;
      pub.start("/usr/bin/mosquitto_pub", {"-h", "127.0.0.1", "-p", QString::number(plain), "-t", topic, "-f",
                                           QString::fromStdString(file.string())});
      return pub.waitForFinished(300000) && pub.exitCode() == 0;
   }

   int plain = 0;
   int tls = 0;

private:
   std::filesystem::path m_dir;
   apptest::ChildProcess m_broker;
   apptest::ChildProcess m_recorder;
};

} // namespace onlinetest

namespace onlinetest {

// A broker that refuses every login: no anonymous client, and no user it
// knows.
class RefusingBroker
{
public:
   explicit RefusingBroker(const std::filesystem::path& dir)
   {
      port = FreePort();
      std::ofstream(dir / "refusing.conf")
         << "allow_anonymous false\nlog_type all\nlog_dest stderr\n"
         << (::getuid() == 0 ? "user root\n" : "") << "listener " << port << " 127.0.0.1\n";
      if (!m_broker.Start({"/usr/sbin/mosquitto", "-c", (dir / "refusing.conf").string()}, dir, dir / "refusing.out",
                          dir / "refusing.log")
          || !apptest::WaitUntil([this] { return Accepts(port); })) {
         port = 0;
      }
   }
   bool IsRunning() const { return port != 0; }

   int port = 0;

private:
   apptest::ChildProcess m_broker;
};

} // namespace onlinetest
