#include "dialogs/units/DialogUnitsSpecial.h"

#include "app/Question.h"
#include "app/TarvoUnitInfoContainer.h"
#include "can/firmware/FirmwareUpdate.h"
#include "can/firmware/UnitProgrammerTarvo.h"
#include "can/unit/UnitInfoKinds.h"
#include "can/unit/UnitInfoRilo.h"
#include "can/unit/UnitInfoWase.h"
#include "dialogs/base/DialogFileSelect.h"
#include "dialogs/base/DialogLineEdit.h"
#include "dialogs/base/DialogListSelect.h"
#include "dialogs/base/UnitRow.h"
#include "dialogs/units/DialogPemoVibrationAnalysis.h"
#include "foundation/file/ByteArrayFile.h"
#include "foundation/file/MemoryFile.h"
#include "options/wase/WaseConfig.h"
#include "services/partition/StickAction.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemBase.h"
#include "ui/menu/TreeMenu.h"

#include <QFile>
#include <QTimer>

#include <fmt/format.h>

namespace dialog {

namespace {

constexpr std::uint8_t RiloHardwareId = 2;
constexpr std::uint8_t PemoHardwareId = 3;
constexpr std::uint8_t WaseHardwareId = 22;

// Closes the shared memory file however the transfer ends.
struct CloseOnExit
{
   file::MemoryFile* file;
   ~CloseOnExit()
   {
      if (file != nullptr) {
         file->Close();
      }
   }
};

} // namespace

DialogUnitsSpecial::DialogUnitsSpecial(units::Host host, QWidget* parent)
   : DialogMenuBase(Title<DialogUnitsSpecial, Id::UnitsSpecial>(), parent),
     m_host(std::move(host)),
     m_timer(new QTimer(this))
{
   GetTree()->setMinimumWidth(370);
   setMinimumHeight(340);
   m_group = GetTree()->AddGroup(QStringLiteral("CAN devices"));
   for (menu::MenuItemBase*& row : m_rows) {
      row = GetTree()->AddRow(QString(), QVariant(), QIcon(), menu::type::Info);
      row->setHidden(true);
   }
   GetTree()->EndGroup();
   m_timer->setInterval(RefreshMs);
   connect(m_timer, &QTimer::timeout, this, &DialogUnitsSpecial::OnUpdateMenu);
   m_timer->start();
   OnUpdateMenu();
}

template <typename Unit>
Unit* DialogUnitsSpecial::Find(std::uint32_t serial) const
{
   TarvoUnitInfoContainer* list = m_host.Units();
   return list != nullptr ? dynamic_cast<Unit*>(list->FindSerial(serial)) : nullptr;
}

void DialogUnitsSpecial::OnUpdateMenu()
{
   TarvoUnitInfoContainer* list = m_host.Units();
   const std::vector<can::UnitInfoBase*> units = list != nullptr ? list->GetAllUnits()
                                                                 : std::vector<can::UnitInfoBase*>{};
   can::UnitProgrammerTarvo* programmer = m_host.programmer ? m_host.programmer() : nullptr;
   for (std::size_t i = 0; i < m_rows.size(); ++i) {
      menu::MenuItemBase* row = m_rows[i];
      if (i >= units.size()) {
         row->setHidden(true);
         continue;
      }
      const can::UnitInfoBase& unit = *units[i];
      std::optional<firmware::BinInfo> file;
      if (firmware::BinInfo info;
          programmer != nullptr && programmer->GetBinInfo(unit.GetHardwareId(), unit.GetHardwareVersion(), &info)) {
         file = info;
      }
      row->setHidden(false);
      FillUnitRow(*row, unit, file);
   }
   GetTree()->viewport()->update();
}

void DialogUnitsSpecial::Handle(const menu::MenuItemBase* row)
{
   TarvoUnitInfoContainer* list = m_host.Units();
   if (row == nullptr || list == nullptr) {
      return;
   }
   can::UnitInfoBase* unit = list->FindSerial(row->GetUserData().toUInt());
   if (unit == nullptr) {
      return;
   }
   switch (unit->GetHardwareId()) {
   case RiloHardwareId: HandleRilo(dynamic_cast<can::UnitInfoRilo*>(unit)); break;
   case PemoHardwareId: HandlePemo(dynamic_cast<can::UnitInfoPemo*>(unit)); break;
   case WaseHardwareId: HandleWase(dynamic_cast<can::UnitInfoWase*>(unit)); break;
   case 10:
   case 18: break; // displays and kind 18 have no service actions here
   default: HandleDefault(unit); break;
   }
}

void DialogUnitsSpecial::RunActions(can::UnitInfoBase* unit, const QString& title, const Action& own)
{
   if (unit == nullptr) {
      return;
   }
   DialogListSelect list(title, this);
   if (own.run) {
      list.AddCallback([run = own.run, serial = unit->GetSerial()] { run(serial); }, own.text, own.icon);
   }
   AddDefaultOptions(list, unit);
   list.exec();
}

void DialogUnitsSpecial::HandleRilo(can::UnitInfoRilo* unit)
{
   RunActions(unit, QStringLiteral("Rilo"),
              {[this](std::uint32_t serial) { RiloRestore(Find<can::UnitInfoRilo>(serial)); },
               QStringLiteral("Load settings from file"), icon::Id::CopyFromUSB});
}

void DialogUnitsSpecial::HandlePemo(can::UnitInfoPemo* unit)
{
   RunActions(unit, QStringLiteral("Pemo"),
              {[this](std::uint32_t serial) {
                  if (auto* pemo = Find<can::UnitInfoPemo>(serial)) {
                     DialogPemoVibrationAnalysis analysis(m_host, pemo, this);
                     analysis.exec();
                  }
               },
               QStringLiteral("Vibration analysis"), icon::Id::Vibrations});
}

void DialogUnitsSpecial::HandleWase(can::UnitInfoWase* unit)
{
   RunActions(unit, QStringLiteral("Wase"),
              {[this](std::uint32_t serial) { CopyISB(Find<can::UnitInfoWase>(serial)); },
               QStringLiteral("Set new layout"), icon::Id::CopyFromUSB});
}

void DialogUnitsSpecial::HandleDefault(can::UnitInfoBase* unit)
{
   RunActions(unit, unit != nullptr ? unit->GetHardwareName() : QString(), {});
}

void DialogUnitsSpecial::AddDefaultOptions(DialogListSelect& list, can::UnitInfoBase* unit)
{
   if (unit == nullptr) {
      return;
   }
   list.AddCallback([this, serial = unit->GetSerial()] { ShowConsole(Find<can::UnitInfoBase>(serial)); },
                    QStringLiteral("Open console"), icon::Id::Terminal);
   list.AddCallback([this, serial = unit->GetSerial()] { ForceUpdate(Find<can::UnitInfoBase>(serial)); },
                    QStringLiteral("Force update"), icon::Id::Stop);
}

void DialogUnitsSpecial::ShowConsole(can::UnitInfoBase* unit)
{
   if (unit != nullptr) {
      Registry::Get().Open<Id::CANConsole>(Request<Id::CANConsole>{unit->GetSerial()}, this);
   }
}

bool DialogUnitsSpecial::IsForceUpdateCode(const QString& text)
{
   bool number = false;
   const unsigned value = text.toUInt(&number, 10);
   return number && value == ForceUpdateCode;
}

bool DialogUnitsSpecial::ForceUpdate(can::UnitInfoBase* unit)
{
   if (unit == nullptr) {
      return false;
   }
   const std::uint32_t serial = unit->GetSerial();
   if (!core::AskYesNo(QStringLiteral("Force update is dangerous.\nAre you sure to continue?"), this, true)) {
      return false;
   }
   DialogLineEdit entry(QStringLiteral("Force update"), QStringLiteral("Enter password"), QString(),
                        widget::EditBox::Integer, this);
   if (entry.exec() != QDialog::Accepted || !IsForceUpdateCode(entry.GetInputText())) {
      return false;
   }
   // The code is a fixed table's; the service password guards the unit as
   // it guards the display's own system actions.
   if (!m_host.checkServicePassword || !m_host.checkServicePassword(this)) {
      return false;
   }
   can::UnitProgrammerTarvo* programmer = m_host.programmer ? m_host.programmer() : nullptr;
   if (programmer != nullptr) {
      // The unit may have left the list while the questions were open.
      core::ForceUpdateFirmware(*programmer, Find<can::UnitInfoBase>(serial));
   }
   return true;
}

std::optional<QString> DialogUnitsSpecial::PickOnStick(const QString& title, const QString& filter)
{
   DialogFileSelect select(title, this, core::Filesystem::Type::Usb, DialogFileSelect::TextMode::Name,
                           QStringList{filter});
   if (select.exec() != QDialog::Accepted) {
      return std::nullopt;
   }
   return select.GetSelectedData().toString();
}

void DialogUnitsSpecial::CopyISB(can::UnitInfoWase* unit)
{
   if (unit == nullptr) {
      return;
   }
   const std::uint32_t serial = unit->GetSerial();
   // Nothing else changes the stick while the file is chosen and read.
   const core::StickAction stick(DialogFileSelect::GetFilesystem());
   if (!stick) {
      return; // told: another action has the stick
   }
   const std::optional<QString> path = PickOnStick(QStringLiteral("Select Wase/Qeto ISB file"),
                                                   QStringLiteral("*.isb"));
   if (can::UnitInfoWase* wase = path ? Find<can::UnitInfoWase>(serial) : nullptr) {
      TransferISB(*wase, QFile::encodeName(*path).toStdString());
   }
}

std::string DialogUnitsSpecial::TransferISB(can::UnitInfoWase& unit, const std::string& path)
{
   file::SharedMemFile* memory = file::SharedMemFile::GetInstance();
   CloseOnExit closer{memory};
   const std::uint32_t size = memory != nullptr ? memory->LoadMagicSizeCrc(path, IsbMagic) : 0;
   const std::uint32_t payload = size >= file::MemoryFile::CrcHeaderSize ? size - file::MemoryFile::CrcHeaderSize : 0;
   if (size == 0 || payload % LayoutBytes != 0 || payload >= (MaxLayouts + 1) * LayoutBytes) {
      const std::string text = "Invalid Wase screen file.";
      m_host.Post(text);
      return text;
   }
   std::vector<std::string> failed;
   unit.EnablePainting(false);
   for (std::uint32_t i = 0; i < payload / LayoutBytes; ++i) {
      wase::PanelPure layout;
      if (memory->Read(layout.words.data(), LayoutBytes) != LayoutBytes
          || !unit.DownloadPanel(static_cast<int>(i), layout)) {
         failed.push_back(fmt::format("layout {}", i + 1));
      }
      can::UnitInfoBase::Wait(LayoutWaitMs);
   }
   // Painting comes back whatever failed before.
   if (!unit.EnablePainting(true)) {
      failed.emplace_back("painting");
   }
   can::UnitInfoBase::Wait(10);
   if (!unit.BurnFlash()) {
      failed.emplace_back("flash burn");
   }
   std::string text = "Transfer complete.";
   if (!failed.empty()) {
      text = "Transfer failed:";
      for (std::size_t i = 0; i < failed.size(); ++i) {
         text += (i == 0 ? " " : ", ") + failed[i];
      }
      text += '.';
   }
   m_host.Post(text);
   return text;
}

void DialogUnitsSpecial::RiloRestore(can::UnitInfoRilo* unit)
{
   if (unit == nullptr) {
      return;
   }
   const std::uint32_t serial = unit->GetSerial();
   // Nothing else changes the stick while the file is chosen and read.
   const core::StickAction stick(DialogFileSelect::GetFilesystem());
   if (!stick) {
      return; // told: another action has the stick
   }
   const std::optional<QString> path = PickOnStick(QStringLiteral("Select RILO backup"), QStringLiteral("*.rilo"));
   if (can::UnitInfoRilo* rilo = path ? Find<can::UnitInfoRilo>(serial) : nullptr) {
      RestoreRilo(*rilo, *path);
   }
}

bool DialogUnitsSpecial::RestoreRilo(can::UnitInfoRilo& unit, const QString& path)
{
   QFile source(path);
   if (!source.open(QIODevice::ReadOnly)) {
      return false;
   }
   file::ByteArrayFile backup(source.readAll());
   return unit.Restore(backup, true);
}

} // namespace dialog
