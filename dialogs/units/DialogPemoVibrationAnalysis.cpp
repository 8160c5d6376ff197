#include "dialogs/units/DialogPemoVibrationAnalysis.h"

#include "app/TarvoModel.h"
#include "app/TarvoUnitInfoContainer.h"
#include "can/unit/UnitInfoKinds.h"
#include "dialogs/units/WidgetFFTMagnitude.h"
#include "foundation/math/Fft.h"
#include "options/flash/FlashPemo.h"
#include "ui/dialog/DialogTitle.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/MenuItemBase.h"
#include "ui/menu/TreeMenu.h"

#include <QBoxLayout>
#include <QLabel>

#include <cmath>

namespace dialog {

namespace {

struct Axis
{
   int data;
   const char* title;
};

// The titles as the unit's service documents name them.
constexpr Axis Axes[] = {
   {1, "Test Acc X"}, {2, "Test Acc Y"}, {3, "Test Acc Z"}, {4, "Test Gryo X"}, {5, "Test Gyro Y"}, {6, "Test Gyro Z"},
};

} // namespace

DialogPemoVibrationAnalysis::DialogPemoVibrationAnalysis(units::Host host, can::UnitInfoPemo* unit, QWidget* parent)
   : AbstractDialog(parent), m_host(std::move(host)), m_unit(unit), m_serial(unit != nullptr ? unit->GetSerial() : 0)
{
   SetTitle(Title<DialogPemoVibrationAnalysis, Id::PemoVibrationAnalysis>());
   setMinimumWidth(700);
   auto* row = new QHBoxLayout(this);
   auto* column = new QVBoxLayout();
   row->addLayout(column);
   m_plot = new WidgetFFTMagnitude(this);
   row->addWidget(m_plot);
   m_tree = new menu::TreeMenu(nullptr, this);
   column->addWidget(m_tree);
   m_status = new QLabel(QStringLiteral("Please wait"), this);
   m_status->setAlignment(Qt::AlignLeft);
   column->addWidget(m_status);
   for (const Axis& axis : Axes) {
      m_tree->AddRow(QString::fromLatin1(axis.title), QVariant(axis.data), QIcon(), menu::type::Command);
   }
   connect(m_tree, &menu::TreeMenu::TarvoCancel, this, &QDialog::accept);
   connect(m_tree, &menu::TreeMenu::ItemClicked, this, &DialogPemoVibrationAnalysis::OnClick);
}

void DialogPemoVibrationAnalysis::OnClick(menu::MenuItemBase* row)
{
   if (row != nullptr) {
      Measure(row->GetUserData().toInt());
   }
}

float DialogPemoVibrationAnalysis::GetMaxY(int axis) const
{
   return axis >= 1 && axis <= 3 ? 2.0f : 0.0f;
}

std::optional<std::vector<float>> DialogPemoVibrationAnalysis::Magnitudes(flash::pemo::Sampler& sampler)
{
   // Checked here: a throw would leave the slot and end the program.
   if (!numeric::fft::IsPowerOfTwo(sampler.samples.size())) {
      return std::nullopt;
   }
   numeric::fft::transformRadix2<float>(sampler.samples);
   const std::size_t half = sampler.samples.size() / 2;
   std::vector<float> magnitudes(half);
   for (std::size_t k = 0; k < half; ++k) {
      magnitudes[k] = std::abs(sampler.samples[k]) / static_cast<float>(half);
   }
   return magnitudes;
}

void DialogPemoVibrationAnalysis::Measure(int axis)
{
   using can::service::execute::DId;
   tarvo::Model* model = m_host.model;
   // Looked up again: the unit may have left the list since the dialog
   // opened.
   TarvoUnitInfoContainer* list = m_host.Units();
   m_unit = list != nullptr ? dynamic_cast<can::UnitInfoPemo*>(list->FindSerial(m_serial)) : nullptr;
   if (model == nullptr || m_unit == nullptr) {
      m_status->setText(QStringLiteral("Failed to start."));
      return;
   }
   const std::uint8_t node = m_unit->GetNode();
   const auto [started, reply] = model->CANExecute(node, tarvo::Model::ExecuteDII{DId::SampleAHRSSensors},
                                                   StartTimeoutMs, can::Register::FromI32(axis), 0);
   if (!started || reply.value.AsU32() == 0) {
      m_status->setText(QStringLiteral("Failed to start."));
      return;
   }
   m_status->setText(QStringLiteral("Sampling ..."));
   if (m_wait) {
      m_wait(SamplingMs);
   } else {
      can::UnitInfoBase::Wait(SamplingMs);
   }
   const auto [pulled, bytes] =
      model->CANPull(node, tarvo::Model::PullDII{can::service::pull::DId::AHRSSampler});
   std::optional<std::vector<float>> magnitudes;
   flash::pemo::Sampler sampler;
   if (pulled) {
      sampler = flash::pemo::Parser::ParseSampler(bytes);
      magnitudes = Magnitudes(sampler);
   }
   if (!magnitudes) {
      m_status->setText(QStringLiteral("Failed to read samples."));
      return;
   }
   m_plot->SetData(std::move(*magnitudes), static_cast<float>(sampler.frequency / 2), GetMaxY(axis));
   m_status->setText(QStringLiteral("Success"));
}

} // namespace dialog
