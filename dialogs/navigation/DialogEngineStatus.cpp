#include "dialogs/navigation/DialogEngineStatus.h"

#include "state/engine/AbstractEngineSource.h"
#include "state/engine/AbstractEngineStatus.h"
#include "ui/dialog/DialogRegistry.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace dialog {

namespace {

QString EngineText(std::string_view text)
{
   return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

} // namespace

DialogEngineStatus::DialogEngineStatus(const vazu::engine::AbstractEngineSource* engine, QWidget* parent)
   : AbstractDialog(parent), m_engine(engine), m_rows(new QLabel(this))
{
   SetTitle(QStringLiteral("Engine Status"));
   auto* layout = new QVBoxLayout(this);
   layout->setContentsMargins(12, 12, 12, 12);
   m_rows->setTextFormat(Qt::PlainText);
   layout->addWidget(m_rows);
   auto* close = new QPushButton(QStringLiteral("Close"), this);
   connect(close, &QPushButton::clicked, this, &QDialog::reject);
   layout->addWidget(close);
   close->setFocus();
   connect(&m_timer, &QTimer::timeout, this, &DialogEngineStatus::OnPopulate);
   m_timer.start(RefreshMs);
   OnPopulate();
}

void DialogEngineStatus::Install(Registry& registry, const vazu::engine::AbstractEngineSource* engine)
{
   registry.Register(Id::EngineStatus, [engine](QWidget* parent) -> std::unique_ptr<QDialog> {
      return std::make_unique<DialogEngineStatus>(engine, parent);
   });
}

QStringList DialogEngineStatus::GetRows(const vazu::engine::AbstractEngineStatus* status)
{
   using vazu::engine::AbstractEngineStatus;
   using vazu::engine::Capability;
   using vazu::engine::Lane;
   if (status == nullptr) {
      return {QStringLiteral("This engine reports no status.")};
   }
   QStringList rows;
   if (!status->IsFresh()) {
      rows << QStringLiteral("No engine data for more than 2.5 s.");
   }
   rows << EngineText(status->GetStatusLabel()) + QStringLiteral(": ") + EngineText(status->GetStatusText(false, true));
   for (const Lane lane : {Lane::A, Lane::B}) {
      rows << EngineText(status->GetLaneText(lane)) + QStringLiteral(": ")
                 + EngineText(AbstractEngineStatus::GetText(status->GetLaneMode(lane)));
   }
   for (const Capability list : {Capability::DeviceList, Capability::SensorList}) {
      if ((status->GetCapabilities() & vazu::engine::CapabilityBit(list)) == 0) {
         continue;
      }
      const vazu::engine::TitledList titled = status->GetList(list);
      rows << QString::fromStdString(titled.title) + QLatin1Char(':');
      for (const std::string& item : titled.items) {
         rows << QStringLiteral("  ") + QString::fromStdString(item);
      }
   }
   return rows;
}

QString DialogEngineStatus::GetText() const
{
   return m_rows->text();
}

void DialogEngineStatus::OnPopulate()
{
   m_rows->setText(GetRows(m_engine != nullptr ? m_engine->GetEngineStatus() : nullptr).join(QLatin1Char('\n')));
}

void DialogEngineStatus::keyPressEvent(QKeyEvent* event)
{
   // Return is OK on the display: it closes the dialog as Cancel does.
   if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      reject();
      return;
   }
   AbstractDialog::keyPressEvent(event);
}

} // namespace dialog
