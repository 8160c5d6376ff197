#include "foundation/log/Log.h"

#include <QtGlobal>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace common::log {
namespace {

// Debug lines are off until Install or SetDebug says otherwise. The
// categories are created with QtInfoMsg as their lowest level, so even a
// program that never installs the facility prints no debug chatter.
std::atomic<bool> s_debug{false};

// One lock for every line, so lines of several threads never interleave
// and standard output and standard error keep their order.
std::mutex& OutputMutex()
{
   static std::mutex mutex;
   return mutex;
}

bool IsOurs(const char* name)
{
   return name != nullptr && (std::strcmp(name, "default") == 0 || std::strncmp(name, "tarvo.", 6) == 0);
}

std::atomic<QLoggingCategory::CategoryFilter> s_previousFilter{nullptr};
std::mutex s_filterMutex;

// Runs whenever Qt (re)configures a category: Qt's own rules first, then
// the debug switch for our categories and Qt's default one (plain qDebug).
void Filter(QLoggingCategory* category)
{
   if (const QLoggingCategory::CategoryFilter previous = s_previousFilter.load(); previous != nullptr)
      previous(category);
   if (IsOurs(category->categoryName()))
      category->setEnabled(QtDebugMsg, s_debug.load());
}

void Print(std::FILE* stream, const char* text, std::size_t size)
{
   const std::lock_guard<std::mutex> lock(OutputMutex());
   std::fwrite(text, 1, size, stream);
   std::fputc('\n', stream);
   std::fflush(stream);
}

// Qt's own messages and those of code still using qDebug go out the same
// way, unchanged and without a prefix.
void MessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
   const QByteArray text = message.toUtf8();
   Print(stderr, text.constData(), static_cast<std::size_t>(text.size()));
   if (type == QtFatalMsg)
      std::abort();
}

void ApplyFilter()
{
   const std::lock_guard<std::mutex> lock(s_filterMutex);
   // installFilter applies the filter to every category at once; keep the
   // filter that was there before ours so Qt's rules still count.
   const QLoggingCategory::CategoryFilter previous = QLoggingCategory::installFilter(&Filter);
   if (previous != &Filter) {
      s_previousFilter.store(previous);
      QLoggingCategory::installFilter(&Filter); // once more, now with Qt's rules first
   }
}

} // namespace

#define TARVO_LOG_CATEGORY(function, name)                                                                             \
   const QLoggingCategory& function()                                                                                  \
   {                                                                                                                   \
      static const QLoggingCategory category(name, QtInfoMsg);                                                         \
      return category;                                                                                                 \
   }

TARVO_LOG_CATEGORY(foundation, "tarvo.foundation")
TARVO_LOG_CATEGORY(can, "tarvo.can")
TARVO_LOG_CATEGORY(state, "tarvo.state")
TARVO_LOG_CATEGORY(options, "tarvo.options")
TARVO_LOG_CATEGORY(app, "tarvo.app")
TARVO_LOG_CATEGORY(gl, "tarvo.gl")
TARVO_LOG_CATEGORY(ui, "tarvo.ui")
TARVO_LOG_CATEGORY(panel, "tarvo.panel")
TARVO_LOG_CATEGORY(navigation, "tarvo.navigation")
TARVO_LOG_CATEGORY(mapdata, "tarvo.mapdata")
TARVO_LOG_CATEGORY(devices, "tarvo.devices")
TARVO_LOG_CATEGORY(weather, "tarvo.weather")
TARVO_LOG_CATEGORY(logger, "tarvo.logger")
TARVO_LOG_CATEGORY(services, "tarvo.services")
TARVO_LOG_CATEGORY(dialogs, "tarvo.dialogs")
TARVO_LOG_CATEGORY(tools, "tarvo.tools")

#undef TARVO_LOG_CATEGORY

void Install(bool debug)
{
   qInstallMessageHandler(&MessageHandler);
   SetDebug(debug);
}

void SetDebug(bool debug)
{
   s_debug.store(debug);
   ApplyFilter();
}

bool IsDebug() noexcept
{
   return s_debug.load();
}

namespace {

thread_local int t_quiet = 0;

} // namespace

QuietScope::QuietScope(bool quiet) noexcept : m_quiet(quiet)
{
   if (m_quiet)
      ++t_quiet;
}

QuietScope::~QuietScope()
{
   if (m_quiet)
      --t_quiet;
}

void Write(const QLoggingCategory& category, Level level, std::string_view text)
{
   if (t_quiet > 0 || (level == Level::Debug && !category.isDebugEnabled()))
      return;
   Print(level == Level::Out ? stdout : stderr, text.data(), text.size());
}

} // namespace common::log
