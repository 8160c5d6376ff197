/*
 * Holds the one pointer through which rows reach their dialogs, and falls back to an object that
 * refuses each request while that pointer is null. Callers can therefore use what Get returns
 * without a null check.
 */
#include "ui/menu/Dialogs.h"

#include <QDialog>

namespace menu {

namespace {

class RefusingDialogs final : public AbstractDialogs
{
public:
   int SpinBox(MenuItemSpinBase&, Spin, int, QWidget*) override { return QDialog::Rejected; }
   int Degree(MenuItemDegree&, QWidget*) override { return QDialog::Rejected; }
   ListResult ListSelect(const QString&, std::span<const ListItem>, const QString&, QWidget*) override
   {
      return {QDialog::Rejected, {}};
   }
   TextResult LineEdit(const QString&, const QString&, const QString&, int, QWidget*) override
   {
      return {QDialog::Rejected, {}};
   }
   // The commands are neither taken over nor run: they stay in the caller's vector and go when it
   // does.
   int SubMenu(const QString&, std::vector<std::unique_ptr<MenuItemCallback>>&&, QWidget*) override
   {
      return QDialog::Rejected;
   }
   std::optional<int> GetValue(const QString&, int, int, int, int) override { return std::nullopt; }
   std::optional<unsigned> PickParameter(const QString&, unsigned, QWidget*) override { return std::nullopt; }
   // Hands the given bug back, so a caller that reads it without looking at the code finds it
   // unchanged.
   AzimuthResult Azimuth(AbstractMenuItemEdit&, const vazu::ModelVisible&, float bug, int, QWidget*) override
   {
      return {QDialog::Rejected, bug};
   }
};

RefusingDialogs g_refusing;
AbstractDialogs* g_installed = nullptr;

} // namespace

void Dialogs::Install(AbstractDialogs* dialogs) noexcept
{
   g_installed = dialogs;
}

AbstractDialogs& Dialogs::Get() noexcept
{
   return g_installed != nullptr ? *g_installed : g_refusing;
}

} // namespace menu
