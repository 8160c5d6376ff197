#pragma once

#include "dialogs/base/DialogSettingsTable.h"
#include "options/flash/FlashRecord.h"

namespace dialog::units {

// A settings table over one unit record that it holds itself: the record is
// pushed (when changed) before the record goes.
template <class T>
class RecordTable : public DialogSettingsTable
{
public:
   RecordTable(const settings::Declaration& declaration, settings::Host host, const T& value, QWidget* parent)
      : DialogSettingsTable(declaration, std::move(host), parent), record(value)
   {
   }
   ~RecordTable() override { Close(); }

   flash::Record<T> record;
};

} // namespace dialog::units
