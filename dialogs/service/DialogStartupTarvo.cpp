/*
 * Composes the start notice as one rich-text page and closes it on the pilot's acceptance or a
 * time-out. Install registers a factory that builds the dialog with the identity and model; the
 * constructor then assembles the page once, with the maintenance warnings as they stand at that
 * moment. The button, the OK key and the timer all end in OnAccept, which records how the notice
 * was closed and then accepts the dialog.
 */
#include "dialogs/service/DialogStartupTarvo.h"

#include "app/TarvoModel.h"
#include "can/IdTable.h"
#include "foundation/log/Log.h"
#include "panel/Commons.h"
#include "ui/dialog/DialogId.h"
#include "ui/dialog/DialogRegistry.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <memory>

namespace dialog {

// The notice shows no title bar; its row names it still.
static_assert(RowNames<DialogStartupTarvo>(Id::StartupTarvo));

namespace {

constexpr std::uint8_t ProgramVersion = 0x41;
constexpr int Revision = 23296;
constexpr int FontPx = 16;
// Orange and Red each open a bold and a font tag, so text that starts with one of them must end
// with Close.
constexpr const char* Orange = "<b><font color=\"#FFA500\">";
constexpr const char* Red = "<b><font color=\"#FF0000\">";
constexpr const char* Close = "</font></b>";
constexpr std::array<int, 12> MonthDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

} // namespace

DialogStartupTarvo::DialogStartupTarvo(std::string bootState, QWidget* parent, tarvo::Model* model,
                                       std::uint32_t serial, std::string databaseVersion)
   : AbstractDialog(parent),
     m_bootState(std::move(bootState)),
     m_layout(new QVBoxLayout(this)),
     m_model(model),
     m_serial(serial),
     m_databaseVersion(std::move(databaseVersion))
{
   // The main window passes the OK key to this notice though it is modal.
   setProperty("startupNotice", true);
   // Comes last because the page needs the layout, the model and the identity texts set above.
   InitWarningPage();
}

void DialogStartupTarvo::Install(Registry& registry, tarvo::Model* model, Identity identity)
{
   // The factory keeps its own copy of the identity but only the pointer to the model. The
   // database version is asked on each creation, not at registration.
   registry.Register(Id::StartupTarvo, [model, identity](QWidget* parent) -> std::unique_ptr<QDialog> {
      return std::make_unique<DialogStartupTarvo>(identity.bootState, parent, model, identity.serial,
                                                  identity.databaseVersion ? identity.databaseVersion()
                                                                           : std::string());
   });
}

// Joins up to two independent warnings, engine hours first, then the annual date. A warning period
// of 0 switches its check off.
std::string DialogStartupTarvo::GetMaintenance(const option::Maintenance& m, float engineHours,
                                               std::optional<common::JulianDay> todayUTC)
{
   std::string text;
   text.reserve(256);
   if (m.warnHours > 0.0f) {
      const float remaining = m.nextCheck - engineHours;
      // Warns once less than the warning period remains. With warnHours 10 and nextCheck 100, 90
      // engine hours give 10 / 10 = 1 and no text, 95 give "in 5.0 hours" and 102.5 give "OVERDUE
      // by 2.5 hours".
      if (remaining / m.warnHours < 1.0f) {
         if (remaining > 0.0f) {
            text += Orange + fmt::format("Maintenance check in {:.1f} hours.", remaining);
         } else {
            // 0 - x, not -x: nothing remaining shows as 0.0, not -0.0.
            text += Red + fmt::format("Maintenance check OVERDUE by {:.1f} hours.", 0.0f - remaining);
         }
         text += Close;
      }
   }
   if (m.warnDays != 0 && todayUTC) {
      const int month = std::clamp<int>(m.month, 1, 12);
      // The month is clamped first, as it indexes the table; the day is then held within that
      // month, so day 31 in month 4 becomes 30.
      const int day = std::clamp<int>(m.day, 1, MonthDays[static_cast<std::size_t>(month - 1)]);
      const std::int32_t days = common::JulianDay(m.year, month, day) - *todayUTC;
      std::string annual;
      // The due day itself is not overdue: 0 reads "in 0 days" and -3 reads "OVERDUE by 3 days".
      // With warnDays 30 the notice begins at 29 days left.
      if (days < 0) {
         annual = Red + fmt::format("Annual service OVERDUE by {} days.", -days) + Close;
      } else if (days < m.warnDays) {
         annual = Orange + fmt::format("Annual service in {} days.", days) + Close;
      }
      if (!annual.empty()) {
         if (!text.empty()) {
            text += "<br>";
         }
         text += annual;
      }
   }
   // The spacing belongs to the warnings, so that a page without any shows no gap for them.
   if (!text.empty()) {
      text += "<br><br>";
   }
   return text;
}

std::string DialogStartupTarvo::GetMaintenance() const
{
   if (m_model == nullptr) {
      return {};
   }
   const parameter::Parameter* hours = m_model->GetParameters().Find(can::Id::EngineTotalTime);
   const common::Clock& clock = m_model->GetClock();
   // A missing engine time parameter counts as 0 hours. An invalid clock drops only the annual
   // check; the hours check needs no date.
   return GetMaintenance(m_model->GetOptions().maintenance, hours != nullptr ? hours->GetValueSystem() : 0.0f,
                         clock.IsValid() ? std::optional(clock.GetDateUTC()) : std::nullopt);
}

void DialogStartupTarvo::InitWarningPage()
{
   std::string page;
   page.reserve(1024);
   page += "<qt><body><center>";
   page += fmt::format("<h2>{}</h2>", "Disclaimer");
   page += "This instrument is intended for use under<br><b>VFR (visual flying rules) only!</b><br>";
   page += "<br>" + GetMaintenance();
   page += "Any navigational data provided is for reference purpose only<br>and may be inaccurate or misleading. "
           "The pilot assumes full<br>responsibility and all associated risks when using this device.<br><br>"
           "Observe important details of AIP VFR!<br>";
   // The attributions the installed raster charts owe their sources.
   if (m_model != nullptr) {
      // "<br>" is handed over as the line break because the page is HTML, where a plain newline
      // would not break the line.
      page += m_model->GetRasterCharts().GetStartupText("<br>");
   }
   page += "<br>By pressing 'Accept' you acknowlege and agree to these terms!<small><em><p>";
   page += fmt::format("Info: Serial {}, Version {}, SVN {}<br>", m_serial, can::FormatVersion(ProgramVersion),
                       Revision);
   page += fmt::format("Database: {}<br>", m_databaseVersion);
   page += fmt::format("Boot: {}", m_bootState);
   page += "</p></em></small></center></body></qt>";

   m_page = new QLabel(QString::fromStdString(page), this);
   // Set explicitly, so the label does not have to detect from the text whether it is markup.
   m_page->setTextFormat(Qt::RichText);
   m_page->setFont(panel::Commons::GetFontPixel(FontPx));
   m_page->setFrameStyle(QFrame::StyledPanel);
   m_page->setContentsMargins(9, 9, 9, 9);
   m_layout->addWidget(m_page);
   auto* accept = new QPushButton(QStringLiteral("Accept"), this);
   m_layout->addWidget(accept);
   connect(accept, &QPushButton::clicked, this, [this] { OnAccept(true); });
   // The dialog owns the timer, so it cannot fire into a destroyed notice. The wait counts from
   // construction, not from the first showing.
   auto* timer = new QTimer(this);
   timer->setSingleShot(true);
   connect(timer, &QTimer::timeout, this, [this] { OnAccept(false); });
   timer->start(AcceptAfterMs);
}

QString DialogStartupTarvo::GetPage() const
{
   // Returns the markup, tags included, not the text as displayed.
   return m_page->text();
}

void DialogStartupTarvo::OnAccept(bool byPilot)
{
   // The log tells a notice nobody answered from one the pilot accepted.
   const char* text = byPilot ? "Startup warning accepted." : "Startup warning timed out.";
   // Without a model there is nothing to post the message through, so the text goes straight to
   // the program log.
   if (m_model != nullptr) {
      m_model->PostInfoMsg(text, 6000, 1000, vazu::message::Behavior::Log);
   } else {
      TARVO_LOG(dialogs, "{}", text);
   }
   // A time-out also ends with the Accepted result, so a caller cannot tell the two cases apart by
   // the dialog's code.
   accept();
}

bool DialogStartupTarvo::HandleOk()
{
   // The key counts as the pilot's own answer, exactly like a click on the button.
   OnAccept(true);
   return true;
}

} // namespace dialog
