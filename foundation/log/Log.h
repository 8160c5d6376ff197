#pragma once

#include <QLoggingCategory>
#include <fmt/format.h>

#include <string_view>

// The one logging facility. Every line of the program goes through it: a Qt
// logging category per component, and one message handler that prints each
// line as it stands (no prefix added), on standard error, or on standard
// output where the line belongs there. Debug lines are off until
// common::log::Install is told otherwise ("-debug" or the option).
//
//    TARVO_LOG(can, "CANHandler: dropped {} frames", count);
//    TARVO_DEBUG(can, "node {} answered", node);
//    TARVO_WARN(options, "LoadOption: {} failed", key);
//    TARVO_OUT(app, "Testing system paths ...");      // standard output
//
// The first argument names the component: foundation, can, state, options,
// app, gl, ui, panel, navigation, mapdata, devices, weather, logger,
// services, dialogs, tools.

namespace common::log {

const QLoggingCategory& foundation();
const QLoggingCategory& can();
const QLoggingCategory& state();
const QLoggingCategory& options();
const QLoggingCategory& app();
const QLoggingCategory& gl();
const QLoggingCategory& ui();
const QLoggingCategory& panel();
const QLoggingCategory& navigation();
const QLoggingCategory& mapdata();
const QLoggingCategory& devices();
const QLoggingCategory& weather();
const QLoggingCategory& logger();
const QLoggingCategory& services();
const QLoggingCategory& dialogs();
const QLoggingCategory& tools();

enum class Level
{
   Debug,   // only with debug output on
   Info,    // standard error
   Warning, // standard error
   Out,     // standard output, where the line belongs there
};

// Installs the message handler and switches the debug lines of every
// category; safe to call again (the "-debug" flag, the option).
void Install(bool debug);
void SetDebug(bool debug);
bool IsDebug() noexcept;

// Writes one line (without its line feed) in a category.
void Write(const QLoggingCategory& category, Level level, std::string_view text);

// While one lives, the lines its thread writes are dropped: for a read
// tried again whose failure has been told already. Other threads write on.
class QuietScope
{
public:
   explicit QuietScope(bool quiet = true) noexcept;
   ~QuietScope();
   QuietScope(const QuietScope&) = delete;
   QuietScope& operator=(const QuietScope&) = delete;

private:
   const bool m_quiet;
};

} // namespace common::log

#define TARVO_LOG_AT(component, level, ...)                                                                            \
   do {                                                                                                                \
      const QLoggingCategory& tarvoLogCategory_ = ::common::log::component();                                          \
      if ((level) != ::common::log::Level::Debug || tarvoLogCategory_.isDebugEnabled())                                \
         ::common::log::Write(tarvoLogCategory_, (level), ::fmt::format(__VA_ARGS__));                                 \
   } while (false)

#define TARVO_DEBUG(component, ...) TARVO_LOG_AT(component, ::common::log::Level::Debug, __VA_ARGS__)
#define TARVO_LOG(component, ...) TARVO_LOG_AT(component, ::common::log::Level::Info, __VA_ARGS__)
#define TARVO_WARN(component, ...) TARVO_LOG_AT(component, ::common::log::Level::Warning, __VA_ARGS__)
#define TARVO_OUT(component, ...) TARVO_LOG_AT(component, ::common::log::Level::Out, __VA_ARGS__)
