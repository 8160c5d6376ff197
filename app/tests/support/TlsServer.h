#pragma once

#include "app/tests/support/PythonServer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace apptest {

// Certificates made with openssl in dir: a CA ("ca.pem"), a server
// certificate it signs for 127.0.0.1 ("srv.pem", "srv.key"), and a second,
// self-signed one nobody trusts ("bad.pem", "bad.key"). False when openssl
// failed.
inline bool MakeTestCertificates(const std::filesystem::path& dir)
{
   const auto run = [](const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; };
   // Not "'" + text: GCC 12 at -O3 warns of a bogus memcpy bound there.
   std::string q(1, '\'');
   q += dir.string();
   q += '/';
   std::ofstream(dir / "san.ext") << "subjectAltName=IP:127.0.0.1\n";
   return run("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=TestCA -keyout " + q + "ca.key' -out " + q
              + "ca.pem'")
       && run("openssl req -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -keyout " + q + "srv.key' -out " + q
              + "srv.csr'")
       && run("openssl x509 -req -in " + q + "srv.csr' -CA " + q + "ca.pem' -CAkey " + q
              + "ca.key' -CAcreateserial -days 2 -extfile " + q + "san.ext' -out " + q + "srv.pem'")
       && run("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -addext "
              "subjectAltName=IP:127.0.0.1 -keyout "
              + q + "bad.key' -out " + q + "bad.pem'");
}

// A TLS file server on 127.0.0.1 (Python's http.server) serving folder;
// each request line ("GET /file") goes to requestLog when one is named.
// Stopped with the object.
class TlsServer
{
public:
   static std::string Script()
   {
      return "import http.server,ssl,sys,functools\n"
             "class H(http.server.SimpleHTTPRequestHandler):\n"
             "  def log_message(self,f,*a):\n"
             "    if sys.argv[4]: open(sys.argv[4],'a').write(self.command+' '+self.path+'\\n')\n"
             "h=functools.partial(H,directory=sys.argv[1])\n"
             "s=http.server.HTTPServer(('127.0.0.1',0),h)\n"
             "c=ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER);c.load_cert_chain(sys.argv[2],sys.argv[3])\n"
             "s.socket=c.wrap_socket(s.socket,server_side=True)\n"
             "print(s.server_address[1],flush=True)\n"
             "s.timeout=20\n"
             "s.serve_forever()\n";
   }

   TlsServer(const std::filesystem::path& folder, const std::filesystem::path& cert, const std::filesystem::path& key,
             const std::filesystem::path& requestLog = {})
      : m_server(Script(), {folder.string(), cert.string(), key.string(), requestLog.string()})
   {
   }
   int Port() const { return m_server.Port(); }

private:
   PythonServer m_server;
};

} // namespace apptest
