#pragma once

#include "dialogs/base/AbstractDialog.h"

#include <cstdint>
#include <string>

class QPlainTextEdit;
class QTimer;

namespace can {
class UnitInfoBase;
}

namespace dialog {

class Registry;
class ScrollArea;

// The live text console of one CAN unit: it asks the unit to print to the
// display, shows what arrives every 100 ms, and asks it to stop on closing.
// The unit is known by its serial and looked up at each poll, as the unit
// list drops a unit that falls silent (a reboot) while the dialog is open.
class DialogCANConsole : public AbstractDialog
{
public:
   static constexpr int PollMs = 100;
   static constexpr int MaxBlocks = 100;
   static constexpr std::uint32_t StartOutput = 2;
   static constexpr std::uint32_t EndOutput = 1;
   static constexpr const char* LostText = "(unit lost)";

   // What the console needs of the bus.
   class AbstractLink
   {
   public:
      virtual ~AbstractLink() = default;
      // The unit of that serial among those heard on the bus, or null.
      virtual can::UnitInfoBase* FindSerial(std::uint32_t serial) = 0;
      // Takes the console text collected from a node.
      virtual std::string Take(std::uint8_t node) = 0;
      // The console command (execute ConsoleOutput) without a reply.
      virtual void SendConsoleOutput(std::uint8_t node, std::uint32_t argument) = 0;
   };

   DialogCANConsole(can::UnitInfoBase* unit, AbstractLink& link, QWidget* parent = nullptr);
   ~DialogCANConsole() override;

   // The opener of Id::CANConsole: the console of the unit whose serial the
   // request carries, over the link (the program's: the display's CAN link),
   // which must outlive the registration.
   static void Install(Registry& registry, AbstractLink& link);

   // One poll: the new text, or the note that the unit is gone.
   void OnConsoleData();

   QPlainTextEdit* GetText() const noexcept { return m_text; }
   bool IsLost() const noexcept { return m_lost; }

private:
   void Build(can::UnitInfoBase* unit);

   AbstractLink& m_link;
   QPlainTextEdit* m_text = nullptr;
   QTimer* m_timer = nullptr;
   std::uint32_t m_serial = 0;
   std::uint8_t m_node = 0;
   bool m_lost = false;
};

} // namespace dialog
