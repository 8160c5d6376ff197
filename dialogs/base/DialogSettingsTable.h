#pragma once

#include "dialogs/base/DialogMenuBase.h"
#include "options/FieldInfo.h"
#include "options/OptionContainer.h"
#include "ui/dialog/DialogId.h"

#include "ui/menu/ListItem.h"

#include <QString>

#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace menu {
class MenuItemBase;
template <typename T>
class MenuItemList;
} // namespace menu

namespace dialog {

class DialogSettingsTable;

namespace settings {

// What a settings dialog works on and what closing it may do: the option
// blocks (the model's), and the model's save, the application's restart and
// the main window's repaint.
struct Host
{
   option::Container* options = nullptr;
   // Stores every dirty block; true when one was stored.
   std::function<bool()> save;
   std::function<void(const QString&)> restart;
   std::function<void()> repaint;
   // The display's model kind (1 to 5; 0 unknown): some rows need keys.
   std::uint8_t modelKind = 0;
};

// One row: a field named in its block's table, with what the row adds to
// it. Rows are constant tables; the field's metadata gives the rest.
struct Row
{
   option::Key block;
   std::string_view field;
   std::string_view title = {}; // the field's title when empty
   // The value the row opens with (the field itself changes only by an
   // edit), and the value stored for the one edited.
   double (*open)(double) = nullptr;
   double (*store)(double) = nullptr;
   // Shown only when it answers true (asked once, when the dialog is built).
   bool (*shown)(const Host&) = nullptr;
   // A group header above the row.
   std::string_view group = {};
   // A field picked from a list the dialog gives (SetTextChoices; a number
   // field takes the choice's data as its number), not typed nor taken
   // from the field's own choices.
   bool listed = false;
   // The icon ids of the field's own choices, in their order (none when
   // empty).
   std::span<const int> choiceIcons = {};
};

// What closing the dialog does.
enum class Close : std::uint8_t
{
   Save,                // stores the dirty blocks
   SaveRestartMarked,   // ... and restarts when a restart field differs from its opening value
   SaveRestartAnyDirty, // restarts (after storing) when one of its blocks changed
   SaveRepaint,         // ... and repaints when one of its blocks changed
};

// A settings dialog as a table.
struct Declaration
{
   Id id; // its title is the id's (RowOf)
   std::span<const Row> rows;
   Close close = Close::Save;
   std::string_view restartText = {};
   int minimumWidth = 0; // design pixels; 0 keeps the menu's own
};

} // namespace settings

// A settings dialog built from its declaration: each row reads its field
// when the dialog opens and writes it live through the block's setter (the
// block becomes dirty only when the value differs). Closing applies the
// declaration's close policy once (also when the dialog is destroyed
// without having run), by what changed in the dialog's blocks while it was
// open: another save (the model's own) may have stored and cleaned a block
// between an edit and the close. Records pulled from a unit are blocks of
// their own (AddRecord), pulled before the rows are built and pushed on
// close when they changed.
class DialogSettingsTable : public DialogMenuBase
{
public:
   using Pull = std::function<bool(option::Base&)>;
   using Push = std::function<bool(const option::Base&)>;
   using Hook = std::function<void(DialogSettingsTable&)>;

   DialogSettingsTable(const settings::Declaration& declaration, settings::Host host, QWidget* parent = nullptr);
   ~DialogSettingsTable() override;

   // A unit's record with the field table of its kind, under the table's
   // key (none of the option set's); a failed pull leaves its rows out and
   // pushes nothing.
   void AddRecord(const option::field::Block& table, option::Base& record, Pull pull, Push push);
   // A block the dialog writes beside its rows (a command row's own
   // dialog): it is stored on close like the rows' blocks.
   void WritesBlock(option::Key key);
   // Builds the rows; called by Make, or after AddRecord.
   void Build();
   // Binds one declared row at the list's current place, for a dialog that
   // mixes bound rows with rows of its own; the row must outlive the
   // dialog. Null when the row is not shown or its block is missing.
   menu::MenuItemBase* AddDeclaredRow(const settings::Row& row);
   // A spin row of the field shows this live reading beside its value while
   // it is edited (set before the row is built).
   using Readback = std::function<float()>;
   void SetReadback(option::Key block, std::string_view field, Readback readback);
   // Own behaviour when closing, after the policy stored (terrain ramp,
   // time zone).
   void SetCloseHook(Hook hook) { m_closeHook = std::move(hook); }
   // Which choices of a row are offered now (set before Build); all when
   // unset.
   using Offer = std::function<bool(const settings::Row&, double choice)>;
   void SetChoiceFilter(Offer offer) { m_offer = std::move(offer); }
   // The choices of a listed row (set before Build).
   using TextChoices = std::function<std::vector<menu::ListItem>(const settings::Row&)>;
   void SetTextChoices(TextChoices choices) { m_textChoices = std::move(choices); }
   // Asks a listed row's choices again (they depend on another row) and
   // shows the field's value among them; false when the row is not shown.
   bool RefillChoices(option::Key block, std::string_view field);

   // Runs the close policy now (once); what it did.
   struct Closed
   {
      bool stored = false;
      bool restarted = false;
      bool repainted = false;
      bool pushed = false;
   };
   Closed Close();

   // Whether a field of the dialog's rows differs from its opening value.
   bool RowsChanged() const;

   // Runs a sub-dialog that stores (and repaints) what it changes when it
   // closes: a block of this dialog it changed and stored is taken as
   // opened so, and this dialog's close acts only on changes of its own.
   void RunSubDialog(const std::function<void()>& run);

   // The menu row of a field, null when not shown.
   menu::MenuItemBase* FindRow(option::Key block, std::string_view field) const;
   const settings::Declaration& GetDeclaration() const noexcept { return m_declaration; }
   const settings::Host& GetHost() const noexcept { return m_host; }
   // The block (or record) of a key, null when unknown.
   option::Base* GetBlock(option::Key key) const;

   // Makes the dialog of a declaration with its rows built.
   static std::unique_ptr<DialogSettingsTable> Make(const settings::Declaration& declaration, settings::Host host,
                                                    QWidget* parent = nullptr);

private:
   struct Bound
   {
      const settings::Row* row;
      const option::field::Info* info;
      option::Base* block;
      menu::MenuItemBase* item;
      double opened;
      std::string openedText;
   };
   struct Record
   {
      const option::field::Block* table;
      option::Base* record;
      Pull pull;
      Push push;
      bool pulled = false;
   };

   menu::MenuItemBase* MakeItem(const settings::Row& row, const option::field::Info& info, option::Base& block);
   void FillListed(menu::MenuItemList<double>& item, const settings::Row& row, double value) const;
   unit::Key UserUnit(parameter::UnitGroup group) const;
   const option::field::Block* FindTable(option::Key key) const;
   bool RowChanged(const Bound& bound) const;
   // Whether a block of the dialog's rows, or one it writes, changed while
   // it was open: dirty now, or stored otherwise than it was at the opening.
   bool ChangedWhileOpen() const;
   bool MarkedChanged() const;
   bool IsRecord(const option::Base* block) const;
   // Keeps the stored form of an option block of the dialog as it opened.
   void NoteOpened(option::Key key);

   settings::Declaration m_declaration;
   settings::Host m_host;
   std::vector<Record> m_records;
   std::vector<Bound> m_bound;
   std::vector<option::Key> m_written;
   struct Opened
   {
      option::Key key;
      std::vector<std::uint8_t> form;
   };
   std::vector<Opened> m_opened;
   Hook m_closeHook;
   Offer m_offer;
   TextChoices m_textChoices;
   struct FieldReadback
   {
      option::Key block;
      std::string_view field;
      Readback readback;
   };
   std::vector<FieldReadback> m_readbacks;
   bool m_built = false;
   bool m_closed = false;
};

} // namespace dialog
