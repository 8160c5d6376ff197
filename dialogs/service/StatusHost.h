#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>

class QWidget;
class TarvoUnitInfoContainer;

namespace tarvo {
class Model;
}

namespace dialog::service {

// What the status dialogs work with: the product model (its blocking
// transfers, notices, options, hour counters), the display's unit list and
// the sensors the application owns. Every function may be left empty.
struct StatusHost
{
   tarvo::Model* model = nullptr;
   std::function<TarvoUnitInfoContainer*()> units;
   // The internal CO sensor's level in ppm (system management); NaN
   // without a reading.
   std::function<float()> coLevel;
   // The serial CO sensor's latest value (NaN before its first); nullopt
   // when there is no such sensor.
   std::function<std::optional<float>()> serialCO;
   // The logger's hour counters; the model's when not given.
   std::function<float(unsigned int)> getHours;
   std::function<void(unsigned int, float)> setHours;
   // Asks for a text (title, prompt, preset); nullopt when not accepted. A
   // line edit dialog when not given.
   std::function<std::optional<QString>(const QString&, const QString&, const QString&)> askText;
   // Restarts the program after the restart notice with this text.
   std::function<void(const QString&)> restart;

   TarvoUnitInfoContainer* Units() const { return units ? units() : nullptr; }
   bool IsSlave() const;
   float GetHours(unsigned int counter) const;
   void SetHours(unsigned int counter, float hours) const;
   std::optional<QString> AskText(const QString& title, const QString& prompt, const QString& preset,
                                  QWidget* parent) const;
   void Restart(const QString& text) const
   {
      if (restart) {
         restart(text);
      }
   }
   // A notice (6000 ms, suppressed 5000 ms); logged too when asked.
   void Post(std::string text, bool log = false) const;
};

} // namespace dialog::service
