#include "dialogs/settings/DialogADSB.h"

#include "app/TarvoModel.h"
#include "foundation/time/Freshness.h"
#include "foundation/time/MonotonicClock.h"
#include "options/OptionTraffic.h"
#include "ui/dialog/DialogRegistry.h"
#include "ui/menu/Dialogs.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemBase.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/TreeMenu.h"
#include "ui/widget/Services.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

#include <cmath>
#include <vector>

namespace dialog {

namespace {

namespace key = option::key;

constexpr std::uint16_t FlarmNotReady = 0x100;

} // namespace

const settings::Declaration& DialogADSB::Declaration()
{
   static const settings::Declaration d{Id::ADSB, {}};
   return d;
}

bool DialogADSB::OffersErrors(std::uint16_t status, std::uint32_t ageMs, std::size_t errors) noexcept
{
   return common::IsFresh(ageMs) && (status & FlarmNotReady) == 0 && errors > 0;
}

DialogADSB::DialogADSB(const settings::Pilot& pilot, QWidget* parent)
   : DialogSettingsTable(Declaration(), pilot.host, parent), m_pilot(pilot)
{
   WritesBlock(key::Traffic);
   AddItem([this] { ConfigRange(); }, QStringLiteral("Range settings"), icon::Id::ADSBRange);
   AddItem([this] { ConfigNewTraffic(); }, QStringLiteral("'New traffic' messages"), icon::Id::NewTraffic);
   AddItem([this] { ConfigWiFiPorts(); }, QStringLiteral("WiFi traffic settings"), icon::Id::Wireless);
   // Fed from the traffic model's live FLARM status.
   if (m_pilot.model != nullptr) {
      vazu::traffic::Module& traffic = m_pilot.model->GetTraffic();
      const auto [record, stamp] = traffic.GetModel().GetStatus();
      const auto status = static_cast<std::uint16_t>(record.GetU64() & 0xFFFFu);
      if (OffersErrors(status, common::MsSince(stamp, common::GetTime()), traffic.GetErrors().GetCount())) {
         m_errorsRow = AddItem([this] { ShowErrors(); }, QStringLiteral("Errors & Warnings"), icon::Id::Alarm);
      }
   }
   Build();
}

void DialogADSB::ConfigRange()
{
   Registry::Get().Run(Id::TrafficRange, this);
}

void DialogADSB::ConfigNewTraffic()
{
   Registry::Get().Run(Id::NewTraffic, this);
}

void DialogADSB::ShowErrors()
{
   if (m_pilot.showTrafficErrors) {
      m_pilot.showTrafficErrors();
   }
   // Acknowledged, the list has nothing left to show: the row goes (hidden,
   // as its own action is still running) and the knob stands on the first.
   if (m_errorsRow != nullptr && m_pilot.model != nullptr
       && m_pilot.model->GetTraffic().GetErrors().GetCount() == 0) {
      m_errorsRow->setHidden(true);
      m_errorsRow = nullptr;
      GetTree()->setCurrentItem(GetTree()->topLevelItem(0));
   }
}

void DialogADSB::ConfigWiFiPorts()
{
   option::Base* block = GetBlock(key::Traffic);
   const option::field::Info* port = option::field::Find(key::Traffic, "networkSource");
   if (block == nullptr || port == nullptr) {
      return;
   }
   const double stored = port->get(*block);
   std::vector<menu::ListItem> rows;
   QString current;
   for (const option::field::Choice& c : port->choices) {
      QString text = QString::fromUtf8(c.text.data(), static_cast<int>(c.text.size()));
      if (c.value == 2) {
         text += QStringLiteral(" @ ") + m_pilot.flarmAddress;
      }
      if (c.value == stored) {
         current = text;
      }
      rows.push_back({text, QVariant(c.value), widget::Services::Icon(static_cast<int>(icon::Id::Empty))});
   }
   const menu::Dialogs::ListResult chosen =
      menu::Dialogs::Get().ListSelect(QStringLiteral("Select Protocol:Port - Format"), rows, current, this);
   if (chosen.code == 0 || !chosen.data.isValid()) {
      return;
   }
   const double value = chosen.data.toDouble();
   if (value == stored) {
      return;
   }
   // Stored by this dialog's close (before the program ends).
   port->set(*block, value);
   if (GetHost().save) {
      GetHost().save();
   }
   if (GetHost().restart) {
      GetHost().restart(QStringLiteral("Traffic WiFi settings changed."));
   }
}

QSize MenuInfoPaint::GetSize(const menu::MenuItemBase*, const QStyleOptionViewItem& option)
{
   const QFontMetrics metrics(option.font);
   return QSize(32 * metrics.horizontalAdvance(QLatin1Char('X')),
                static_cast<int>(std::floor(1.2 * metrics.height() + 0.5)));
}

void MenuInfoPaint::DrawForeground(QPainter& painter, const menu::MenuItemBase* row, const QRect& rect,
                                   const QPen& pen, const QFont& font)
{
   painter.setPen(pen);
   QFont smaller(font);
   if (font.pixelSize() > 0) {
      smaller.setPixelSize(font.pixelSize() * 4 / 5);
   } else {
      smaller.setPointSizeF(font.pointSizeF() * 0.8);
   }
   painter.setFont(smaller);
   const QString text =
      QFontMetrics(smaller).elidedText(row->GetTitle(), Qt::ElideRight, rect.right() - rect.left() + 1);
   painter.drawText(rect, Qt::AlignCenter, text);
}

DialogTrafficError::DialogTrafficError(const settings::Pilot& pilot, QWidget* parent)
   : AbstractDialog(parent), m_paint(std::make_unique<MenuInfoPaint>())
{
   SetTitle(QStringLiteral("Flarm Errors & Warnings"));
   auto* layout = new QVBoxLayout(this);
   m_tree = new menu::TreeMenu(nullptr, this);
   m_tree->setMinimumWidth(450);
   layout->addWidget(m_tree);
   connect(m_tree, &menu::TreeMenu::ItemClicked, this, &DialogTrafficError::OnClick);
   connect(m_tree, &menu::TreeMenu::TarvoCancel, this, &QDialog::reject);
   if (pilot.model != nullptr) {
      for (const std::string& text : pilot.model->GetTraffic().GetErrors().GetMessages()) {
         menu::MenuItemBase* row =
            m_tree->AddRow(QString::fromStdString(text), QVariant(1), QIcon(), menu::type::Command);
         row->SetPainter(m_paint.get());
      }
   }
   m_tree->AddGroup(QStringLiteral("--------------"));
   m_tree->AddRow(QStringLiteral("Acknowlege"), QVariant(AcknowledgeId), QIcon(), menu::type::Command);
}

DialogTrafficError::~DialogTrafficError()
{
   // The rows go before the painter they share.
   m_tree->Clear();
}

void DialogTrafficError::OnClick(menu::MenuItemBase* row)
{
   if (row != nullptr && row->GetUserData().toInt() == AcknowledgeId) {
      accept();
   }
}

} // namespace dialog
