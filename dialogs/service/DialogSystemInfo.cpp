#include "dialogs/service/DialogSystemInfo.h"

#include "app/Paths.h"
#include "app/Question.h"
#include "app/TarvoModel.h"
#include "app/TarvoUnitInfoContainer.h"
#include "can/unit/UnitInfoBase.h"
#include "dialogs/base/DialogText.h"
#include "dialogs/base/UnitRow.h"
#include "foundation/text/Format.h"
#include "foundation/text/Strings.h"
#include "navigation/geomag/GeoMagModel.h"
#include "services/partition/StickAction.h"
#include "state/parameter/ParameterFunction.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/menu/Dialogs.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/TreeMenu.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace dialog {

namespace {

constexpr int VersionMajor = 4;
constexpr int VersionMinor = 1;
constexpr int VersionRevision = 23296;
constexpr unit::Key Celsius = 54;
constexpr unit::Key Volt = 98;

struct Sources
{
   const service::StatusHost& host;
   const DialogSystemInfo::Board& board;
};

// An information row: where its value comes from, and whether the display
// has it at all.
struct InfoRow
{
   const char* title;
   int id;
   QString (*value)(const Sources&);
   bool (*shown)(const Sources&) = nullptr;
};

bool Measures(const Sources& s)
{
   return s.board.measuresSupply;
}

bool MeasuresTemperature(const Sources& s)
{
   return s.board.measuresSupply && s.board.measuresTemperature;
}

QString Counter(const Sources& s, unsigned int counter)
{
   return QString::number(static_cast<double>(s.host.GetHours(counter)), 'f', 2);
}

const std::array SystemRows{
   InfoRow{"Model", 0, [](const Sources& s) { return s.board.model; }},
   InfoRow{"CPU", 0, [](const Sources& s) { return s.board.cpu; }},
   InfoRow{"Serial", 0, [](const Sources& s) { return QString::number(s.board.serial); }},
   InfoRow{"Screen", 0,
           [](const Sources& s) {
              return QStringLiteral("%1 x %2").arg(s.board.screen.width()).arg(s.board.screen.height());
           }},
   InfoRow{"Version", 0,
           [](const Sources&) {
              return QStringLiteral("%1.%2 SVN %3").arg(VersionMajor).arg(VersionMinor).arg(VersionRevision);
           }},
   InfoRow{"Qt Library", DialogSystemInfo::QtLibraryId,
           [](const Sources&) { return QStringLiteral("Version in use %1").arg(QString::fromLatin1(qVersion())); }},
   InfoRow{"Database disk", 0, [](const Sources& s) { return DialogSystemInfo::FormatDiskSize(s.board.databaseFree); }},
   InfoRow{"Chart disk", 0, [](const Sources& s) { return DialogSystemInfo::FormatDiskSize(s.board.chartFree); }},
   // Only the mask: the password itself is never shown.
   InfoRow{"Service pass", 0,
           [](const Sources& s) {
              const std::string_view mask = s.host.model != nullptr
                                               ? s.host.model->GetOptions().tarvoMisc.GetServicePasswordMasked()
                                               : std::string_view{};
              return mask.empty() ? QStringLiteral("Not in use")
                                  : QString::fromLatin1(mask.data(), static_cast<int>(mask.size()));
           }},
   InfoRow{"Voltage", 0, [](const Sources&) { return QStringLiteral("0"); }, Measures},
   InfoRow{"Internal temp.", 0, [](const Sources&) { return QStringLiteral("0"); }, MeasuresTemperature},
   InfoRow{"GNSS details", DialogSystemInfo::GnssId, [](const Sources&) { return QStringLiteral("..."); }},
   InfoRow{"Magnetic declination", 0,
           [](const Sources& s) {
              return DialogSystemInfo::FormatDeclination(
                 s.host.model != nullptr ? s.host.model->GetMagneticDeclination() : 0.0f);
           }},
};

const std::array SystemCounterRows{
   InfoRow{"Engine total time", 0, [](const Sources& s) { return Counter(s, 0); }},
   InfoRow{"Flight total time", 0, [](const Sources& s) { return Counter(s, 1); }},
   InfoRow{"Power-on total time", 0, [](const Sources& s) { return Counter(s, 2); }},
};

template <std::size_t N>
void AddRows(menu::TreeMenu& tree, const std::array<InfoRow, N>& rows, const Sources& sources)
{
   for (const InfoRow& row : rows) {
      if (row.shown == nullptr || row.shown(sources)) {
         tree.AddRow(QString::fromLatin1(row.title), row.value(sources), row.id != 0 ? QVariant(row.id) : QVariant());
      }
   }
}

enum QtChoice
{
   ViewLicence = 1,
   InstallLibrary = 3,
   SourceOffer = 5,
};

struct TextFile
{
   QtChoice choice;
   const char* file;
   const char* title;
   QSize size;
};
constexpr std::array TextFiles{
   TextFile{ViewLicence, "/license/QtLicense.txt", "Qt Licenses", QSize(650, 450)},
   TextFile{SourceOffer, "/license/QtSourceAndTools.txt", "Qt source code", QSize(450, 360)},
};

// The names in the stick's top folder of the files with this extension
// whose names are those of the Qt libraries, sorted.
QStringList StickFiles(const core::Filesystem& filesystem, const char* extension)
{
   const QRegularExpression name(QStringLiteral("^libQt5\\S*\\%1$").arg(QString::fromLatin1(extension)));
   QStringList names;
   for (const std::filesystem::path& file : filesystem.GetFiles(core::Filesystem::Type::Usb, {}, extension)) {
      const QString path = QString::fromStdString(file.string());
      if (name.match(QFileInfo(path).fileName()).hasMatch()) {
         names.append(path);
      }
   }
   names.sort();
   return names;
}

QString Value(float value, parameter::Function f, unit::Key key)
{
   return QString::fromStdString(parameter::Format(value, f, key));
}

} // namespace

DialogSystemInfo::DialogSystemInfo(service::StatusHost host, Board board, QWidget* parent)
   : DialogMenuBase(Title<DialogSystemInfo, Id::SystemInfo>(), parent),
     m_host(std::move(host)),
     m_board(std::move(board)),
     m_timer(new QTimer(this))
{
   const Sources sources{m_host, m_board};
   menu::TreeMenu& tree = *GetTree();
   tree.AddGroup(QStringLiteral("System"));
   AddRows(tree, SystemRows, sources);
   tree.EndGroup();
   m_voltage = FindRow(QStringLiteral("Voltage"));
   m_temperature = FindRow(QStringLiteral("Internal temp."));
   if (!m_host.IsSlave()) {
      tree.AddGroup(QStringLiteral("Counters [hours]"));
      AddRows(tree, SystemCounterRows, sources);
      tree.EndGroup();
   }
   tree.AddGroup(QStringLiteral("CAN devices"));
   for (menu::MenuItemBase*& row : m_units) {
      row = tree.AddRow(QString(), QVariant(), QIcon(), menu::type::Info);
      row->setHidden(true);
   }
   tree.EndGroup();

   m_timer->setInterval(RefreshMs);
   connect(m_timer, &QTimer::timeout, this, &DialogSystemInfo::OnUpdateMenu);
   m_timer->start();
}

menu::MenuItemBase* DialogSystemInfo::FindRow(const QString& title) const
{
   for (QTreeWidgetItemIterator it(GetTree()); *it != nullptr; ++it) {
      auto* row = menu::MenuItemBase::FromItem(*it);
      if (row != nullptr && row->GetTitle() == title) {
         return row;
      }
   }
   return nullptr;
}

std::vector<const can::UnitInfoBase*> DialogSystemInfo::Units() const
{
   if (m_board.units) {
      return m_board.units();
   }
   std::vector<const can::UnitInfoBase*> units;
   if (const TarvoUnitInfoContainer* list = m_host.Units()) {
      for (const can::UnitInfoBase* unit : list->GetAllUnits()) {
         units.push_back(unit);
      }
   }
   return units;
}

void DialogSystemInfo::OnUpdateMenu()
{
   // A blocking transfer elsewhere may run the event loop while the list is read.
   if (m_refreshing) {
      return;
   }
   m_refreshing = true;
   const std::vector<const can::UnitInfoBase*> units = Units();
   for (std::size_t i = 0; i < m_units.size(); ++i) {
      menu::MenuItemBase* row = m_units[i];
      if (i >= units.size()) {
         row->setHidden(true);
         continue;
      }
      const can::UnitInfoBase& unit = *units[i];
      row->setHidden(false);
      FillUnitRow(*row, unit,
                  m_board.firmware ? m_board.firmware(unit.GetHardwareId(), unit.GetHardwareVersion()) : std::nullopt);
   }
   const auto read = [](const std::function<std::optional<float>()>& source) {
      return source ? source() : std::nullopt;
   };
   if (const std::optional<float> t = read(m_board.temperature); t && m_temperature != nullptr) {
      m_temperature->SetInfoBottom(Value(*t, parameter::Function::OutsideAirTemperature, Celsius));
   }
   if (const std::optional<float> v = read(m_board.voltage); v && m_voltage != nullptr) {
      m_voltage->SetInfoBottom(Value(*v, parameter::Function::Voltage, Volt));
   }
   GetTree()->viewport()->update();
   m_refreshing = false;
}

void DialogSystemInfo::Handle(const menu::MenuItemBase* row)
{
   // A unit row's data is its serial, which may well be 900 or 901.
   const bool unit = std::find(m_units.begin(), m_units.end(), row) != m_units.end();
   const int id = row != nullptr && !unit ? row->GetUserData().toInt() : 0;
   if (id == GnssId) {
      Registry::Get().Run(Id::Constellation, this);
   } else if (id == QtLibraryId) {
      ProcessQtLibrary();
   }
}

void DialogSystemInfo::ProcessQtLibrary()
{
   const std::array<menu::ListItem, 3> items{
      menu::ListItem{QStringLiteral("View Qt license"), ViewLicence, QIcon()},
      menu::ListItem{QStringLiteral("Obtain Qt source code"), SourceOffer, QIcon()},
      menu::ListItem{QStringLiteral("Install Qt library"), InstallLibrary, QIcon()},
   };
   const menu::AbstractDialogs::ListResult chosen =
      menu::Dialogs::Get().ListSelect(QStringLiteral("Select"), items, QString(), this);
   if (chosen.code != QDialog::Accepted) {
      return;
   }
   if (chosen.data.toInt() == InstallLibrary) {
      InstallQtLibrary();
      return;
   }
   for (const TextFile& file : TextFiles) {
      if (chosen.data.toInt() != file.choice) {
         continue;
      }
      const QString text = LoadTextFile(m_board.productFolder + QString::fromLatin1(file.file));
      if (text.isEmpty()) {
         return;
      }
      const QString title = QString::fromLatin1(file.title);
      if (m_board.showText) {
         m_board.showText(title, text, file.size);
      } else {
         DialogText viewer(title, text, true, 0.75f, file.size, this);
         viewer.exec();
      }
   }
}

void DialogSystemInfo::InstallQtLibrary()
{
   if (!core::AskYesNo(QStringLiteral("Installing new libraries is risky.\nThe instrument may become "
                                      "inoperative.\nDo you want to continue?"),
                       this, true)) {
      return;
   }
   core::Installer::Environment env = m_board.installer;
   if (!env.post) {
      env.post = [this](const std::string& text) { m_host.Post(text); };
   }
   const core::Filesystem* filesystem = env.paths != nullptr ? &env.paths->GetFilesystem() : nullptr;
   // Nothing else changes the stick while the bundle is read from it.
   core::StickAction stick(filesystem);
   if (!stick) {
      return; // told: another action has the stick
   }
   switch (stick.MountRO()) {
   case core::Filesystem::StepResult::Busy: return;
   case core::Filesystem::StepResult::Failed: env.post("Device read only mount failed."); return;
   case core::Filesystem::StepResult::Done: break;
   }
   const QStringList bundles = StickFiles(*filesystem, ".zuk");
   if (bundles.size() != 1) {
      // Loose libraries carry nothing that vouches for them.
      env.post(bundles.size() > 1                             ? "More than one Qt library bundle found."
               : !StickFiles(*filesystem, ".so").isEmpty() ? "Unsigned Qt library files are not installed."
                                                             : "No Qt library bundle found.");
      return;
   }
   if (core::Installer::InstallLibraries(bundles.front(), this, env)) {
      m_host.Restart(QStringLiteral("Qt libraries installed."));
   }
}

QString DialogSystemInfo::LoadTextFile(const QString& path) const
{
   QFile file(path);
   if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
      m_host.Post(QStringLiteral("%1 file was not found.").arg(QFileInfo(path).fileName()).toStdString());
      return QString();
   }
   QByteArray content = file.readAll();
   if (const int nul = content.indexOf('\0'); nul >= 0) {
      content.truncate(nul);
   }
   return QString::fromUtf8(content);
}

QString DialogSystemInfo::FormatDiskSize(std::int64_t bytes)
{
   if (bytes < 0) {
      return QStringLiteral("N/A - Err");
   }
   return QString::fromStdString(common::FormatBytesSize(bytes)) + QStringLiteral(" free");
}

QString DialogSystemInfo::FormatDeclination(float radians)
{
   const double degrees = static_cast<double>(radians) * 180.0 / 3.1415927;
   const float date = vazu::navigation::GeoMagModel::s_fModelDate;
   return QStringLiteral("%1° %2 (from WWM %3-%4)")
      .arg(std::fabs(degrees), 0, 'f', 1)
      .arg(degrees >= 0 ? QLatin1Char('E') : QLatin1Char('W'))
      .arg(static_cast<unsigned int>(date + 0.5f))
      .arg(static_cast<unsigned int>(date + 5.5f) % 100);
}

void DialogSystemInfo::Install(Registry& registry, service::StatusHost host, std::function<Board()> board)
{
   registry.Register(Id::SystemInfo, [host, board](QWidget* parent) -> std::unique_ptr<QDialog> {
      return std::make_unique<DialogSystemInfo>(host, board ? board() : Board{}, parent);
   });
}

} // namespace dialog
