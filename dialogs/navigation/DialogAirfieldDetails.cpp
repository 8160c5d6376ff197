#include "dialogs/navigation/DialogAirfieldDetails.h"

#include "foundation/text/Format.h"
#include "navigation/waypoint/Airfield.h"
#include "ui/menu/ItemType.h"
#include "ui/menu/TreeMenu.h"

#include <cmath>

namespace dialog {

namespace {

constexpr float AirfieldFeetPerMetre = 3.28084f;

// To the nearest ten feet, halves away from zero.
int RoundFeetToTen(float metres)
{
   float whole = 0;
   const float fraction = std::modf(metres * AirfieldFeetPerMetre / 10.0f, &whole);
   if (std::fabs(fraction) >= 0.5f)
      whole += fraction < 0 ? -1.0f : 1.0f;
   return static_cast<int>(whole) * 10;
}

QString Latin1(const std::string& text)
{
   return QString::fromLatin1(text.data(), static_cast<int>(text.size()));
}

} // namespace

QString DialogAirfieldDetails::FormatMetresFeet(float metres, bool roundHalfUp)
{
   // A damaged record's value is shown as none (and never converted).
   if (!(std::fabs(metres) < 1e6f))
      return QStringLiteral("-- m (-- ft)");
   // The elevation rounds as Qt does; lengths add a half and cut.
   const int whole = roundHalfUp ? qRound(metres) : static_cast<int>(metres + 0.5f);
   return QStringLiteral("%1 m (%2 ft)").arg(whole).arg(RoundFeetToTen(metres));
}

DialogAirfieldDetails::DialogAirfieldDetails(const vazu::waypoint::airfield::Airfield* airfield, QWidget* parent)
   : DialogMenuBase(airfield != nullptr ? Latin1(airfield->GetKeyName()) : QString(), parent)
{
   GetTree()->setMinimumWidth(410);
   if (airfield == nullptr)
      return;
   menu::TreeMenu* tree = GetTree();
   const map::Coordinate3D& c = airfield->GetCoordinate();
   tree->AddGroup(QStringLiteral("General"));
   tree->AddRow(QString::fromStdString(airfield->GetName()),
                QStringLiteral("Elev ") + FormatMetresFeet(c.altitude, true),
                QString::fromStdString(
                   common::FormatLatitude(c.latitude, 'N', 'S', 0xb0, common::AngleFormat::DegreesMinutesSeconds)),
                QString::fromStdString(
                   common::FormatLongitude(c.longitude, 'E', 'W', 0xb0, common::AngleFormat::DegreesMinutesSeconds)),
                GeneralRow, QIcon(), menu::type::Info);
   if (!airfield->GetNote().empty()) {
      tree->AddRow(QStringLiteral("Remark"), QString::fromStdString(airfield->GetNote()), QString(), QString(),
                   RemarkRow, QIcon(), 0x240);
   }
   const auto& frequencies = airfield->GetFrequencies();
   if (!frequencies.empty()) {
      tree->AddGroup(QStringLiteral("Frequencies"));
      for (std::size_t i = 0; i < frequencies.size(); ++i) {
         const auto& f = frequencies[i];
         const std::string_view type = f.GetTypeString();
         tree->AddRow(QString::number(static_cast<double>(f.GetMHz()), 'f', 3),
                      f.GetDescription().empty() ? QStringLiteral("--") : Latin1(f.GetDescription()),
                      QString::fromLatin1(type.data(), static_cast<int>(type.size())), QString(), static_cast<int>(i),
                      QIcon(), menu::type::Info);
      }
   }
   const auto& runways = airfield->GetRunways();
   if (!runways.empty()) {
      tree->AddGroup(QStringLiteral("Runways"));
      using Runway = vazu::waypoint::airfield::Runway;
      for (const Runway& r : runways) {
         QString size = QStringLiteral("--");
         if (r.GetLength() > 0) {
            size = FormatMetresFeet(r.GetLength(), false);
            if (r.GetWidth() > 0)
               size += QStringLiteral(" x ") + FormatMetresFeet(r.GetWidth(), false);
         }
         const std::string_view surface = Runway::GetText(r.GetSurface());
         const std::string_view operation = Runway::GetText(r.GetOperation());
         tree->AddRow(Latin1(r.GetDesignator()), size,
                      QString::fromLatin1(surface.data(), static_cast<int>(surface.size())),
                      QString::fromLatin1(operation.data(), static_cast<int>(operation.size())), RunwayRow, QIcon(),
                      menu::type::Info);
      }
   }
}

void DialogAirfieldDetails::OnClick(menu::MenuItemBase*)
{
   // Frequencies would go to the radio; every row closes the dialog here.
   reject();
}

} // namespace dialog
