/*
 * Fetches one URL at a time into a file or into memory, driven by the signals of a network reply.
 * Start opens the target, obtains the reply and connects it; arriving data is moved out as it
 * comes, and the finished handler settles the result and emits Finished. The reply pointer marks
 * the object as busy, and handlers that find it null do nothing. Closing the window, a short write
 * or too much data aborts the reply, which leads to the same finished handler.
 */
#include "online/Download.h"

#include "dialogs/base/DialogProgress.h"
#include "foundation/log/Log.h"

#include <QFileInfo>
#include <QNetworkReply>

namespace core::download {

namespace {

// What Qt holds of a reply before this object takes it.
constexpr qint64 ReadBufferBytes = 1024 * 1024;

} // namespace

namespace {

// Made at first use, so it does not depend on the order in which static objects are constructed.
Download::Request& DefaultRequest()
{
   static Download::Request request;
   return request;
}

// Looks up the default at the time of the call, so a Download made before SetDefaultRequest still
// uses the request installed later.
QNetworkReply* ThroughTheDefault(const QUrl& url)
{
   const Download::Request& request = DefaultRequest();
   return request ? request(url) : nullptr;
}

} // namespace

Download::Download()
   : Download(nullptr)
{
}

Download::Download(Request request)
   : m_request(request ? std::move(request) : Request(ThroughTheDefault))
{
}

void Download::SetDefaultRequest(Request request)
{
   DefaultRequest() = std::move(request);
}

Download::~Download()
{
   if (m_reply != nullptr) {
      // Disconnected first because abort emits finished, which would otherwise call a handler of
      // an object being destroyed.
      m_reply->disconnect(this);
      m_reply->abort();
      m_reply->deleteLater();
      m_reply = nullptr;
   }
   // The finished handler closes the file on success and on failure, so one still open here is
   // incomplete and is removed.
   if (m_file.isOpen()) {
      m_file.close();
      m_file.remove();
   }
}

bool Download::Start(const QString& url, const QString& fileName, bool showProgress)
{
   if (m_reply != nullptr || m_progress != nullptr) {
      TARVO_WARN(services, "Download: object is busy");
      return false;
   }
   if (m_file.isOpen()) {
      TARVO_WARN(services, "Internal file is open {}", m_file.fileName().toStdString());
      return false;
   }
   m_buffer.clear();
   m_failed = false;
   m_file.setFileName(fileName);
   // Opening for writing truncates, so the old content of an existing target is gone from here on.
   if (!fileName.isEmpty() && !m_file.open(QIODevice::WriteOnly)) {
      TARVO_WARN(services, "Download: Failed to open the file {}", fileName.toStdString());
      return false;
   }
   m_url = QUrl(url);
   m_reply = m_request ? m_request(m_url) : nullptr;
   if (m_reply == nullptr) {
      TARVO_WARN(services, "Download request failed {}", url.toStdString());
      if (m_file.isOpen()) {
         m_file.close();
         m_file.remove();
      }
      return false;
   }
   m_reply->setReadBufferSize(ReadBufferBytes);
   connect(m_reply, &QNetworkReply::downloadProgress, this, &Download::OnProgress);
   connect(m_reply, &QNetworkReply::readyRead, this, &Download::OnReadyRead);
   connect(m_reply, &QNetworkReply::finished, this, &Download::OnFinished);
   if (showProgress) {
      m_progress = std::make_unique<dialog::DialogProgress>("Downloading ...", m_url.fileName());
      m_progress->show();
      m_progress->raise();
   }
   return true;
}

void Download::OnProgress(qint64 received, qint64 total)
{
   if (m_reply == nullptr || m_progress == nullptr) {
      return;
   }
   if (m_progress->isVisible()) {
      m_progress->SetProgress2(received, total);
   } else {
      // Abort can run the finished handler within this call and destroy the window, so nothing may
      // use m_progress afterwards.
      m_reply->abort(); // the pilot closed the window
   }
}

void Download::OnReadyRead()
{
   if (m_reply == nullptr || m_failed) {
      return;
   }
   const QByteArray data = m_reply->readAll();
   if (m_file.isOpen()) {
      // A full partition must not pass for a finished download.
      if (m_file.write(data) != data.size()) {
         TARVO_WARN(services, "Download: writing {} failed", m_file.fileName().toStdString());
         // Set before the abort, because the finished handler may run inside it and reads this
         // flag.
         m_failed = true;
         m_reply->abort();
      }
   } else if (m_buffer.size() + data.size() > MaxMemoryBytes) {
      // Tested before appending: with 33554000 bytes held, 500 more would pass the cap of
      // 33554432, so the block is dropped whole. Exactly the cap is still kept.
      TARVO_WARN(services, "Download: {} is larger than {} bytes", m_url.toDisplayString().toStdString(),
                 MaxMemoryBytes);
      m_failed = true;
      m_reply->abort();
   } else {
      m_buffer.append(data);
   }
}

void Download::OnFinished()
{
   // A window the pilot closed cancels the download, also when the last
   // bytes came before any progress report could see it closed.
   const bool closed = m_progress != nullptr && !m_progress->isVisible();
   if (m_progress != nullptr) {
      m_progress->hide();
      m_progress->close();
      m_progress.reset();
   }
   QNetworkReply* reply = m_reply;
   if (reply == nullptr) {
      return;
   }
   // Must come before m_reply is cleared, as the handler returns on null, and before ok is worked
   // out, as a failed last write sets m_failed.
   OnReadyRead(); // what is left in the reply's buffer
   m_reply = nullptr;
   QByteArray result;
   // QFile keeps its name after closing, so the name and not the open state tells the two modes
   // apart.
   const bool fileMode = !m_file.fileName().isEmpty();
   bool ok = reply->error() == QNetworkReply::NoError && !m_failed && !closed;
   if (ok && fileMode) {
      // Bytes still buffered are written only now, so a full partition can turn a complete
      // transfer into a failure here.
      ok = m_file.flush();
      m_file.close();
   }
   if (!ok) {
      TARVO_WARN(services, "Download failed: {} {}", reply->errorString().toStdString(),
                 m_url.toDisplayString().toStdString());
      if (fileMode) {
         m_file.close();
         m_file.remove();
      }
   } else {
      result = fileMode ? m_file.fileName().toLatin1() : m_buffer;
   }
   // Not deleted at once, since this runs inside a signal of that very reply.
   reply->deleteLater();
   // Emitted last, with reply, window and file all released, so a receiver can call Start again
   // from its slot.
   Q_EMIT Finished(result);
}

} // namespace core::download
