#pragma once

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkReply;

namespace dialog {
class DialogProgress;
}

namespace core::download {

// One URL fetched once, into a file or into memory, optionally under a
// progress window whose closing aborts it. Finished carries the bytes
// (memory) or the file name (file) on success, nothing on failure; a failed
// file download leaves no file behind. GUI thread only.
class Download : public QObject
{
   Q_OBJECT
public:
   // Starts a GET of the URL and hands over its reply.
   using Request = std::function<QNetworkReply*(const QUrl&)>;

   // The most a download into memory keeps (a file list): more ends it as
   // a failure.
   static constexpr qint64 MaxMemoryBytes = 32 * 1024 * 1024;

   // Through the installed request (also for an empty request).
   Download();
   explicit Download(Request request);
   // The program's network access, which every download without a request
   // of its own goes through; none installed: no download starts.
   static void SetDefaultRequest(Request request);
   ~Download() override;
   Download(const Download&) = delete;
   Download& operator=(const Download&) = delete;

   // An empty file name keeps the data in memory. False, with the reason
   // logged, when a download is still running, the target cannot be opened
   // or no request could be started.
   bool Start(const QString& url, const QString& fileName, bool showProgress);
   bool IsRunning() const noexcept { return m_reply != nullptr; }
   dialog::DialogProgress* GetProgressDialog() const noexcept { return m_progress.get(); }

Q_SIGNALS:
   void Finished(const QByteArray& result);

private:
   void OnProgress(qint64 received, qint64 total);
   void OnReadyRead();
   void OnFinished();

   Request m_request;
   std::unique_ptr<dialog::DialogProgress> m_progress;
   QNetworkReply* m_reply = nullptr;
   QFile m_file;
   QByteArray m_buffer;
   QUrl m_url;
   // Set when the data could not be kept (a short write, memory over its
   // cap): the download ends as a failure.
   bool m_failed = false;
};

} // namespace core::download
