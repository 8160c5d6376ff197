#include "ui/menu/MenuItemSpin.h"

#include "foundation/log/Log.h"
#include "foundation/text/Format.h"
#include "ui/widget/Services.h"

#include <cmath>

namespace menu {

MenuItemSpinBase::MenuItemSpinBase(const QString& title)
{
   SetTitle(title);
   SetRange(0.0f, 100.0f, 1.0f, 0);
}

bool MenuItemSpinBase::SetRange(float lo, float hi, float st, int dec)
{
   if (!(st > 0.0f) || !std::isfinite(st)) {
      TARVO_WARN(ui, "MenuItem: step {} of \"{}\" refused", st, GetTitle().toStdString());
      return false;
   }
   step = st;
   decimals = dec;
   const float d = (hi - lo) / 1000000.0f;
   lower = lo + d;
   upper = hi - d;
   return true;
}

bool MenuItemSpinBase::SetRange(const LoHiStDec& range, unit::Key unit)
{
   return SetRange(unit::Convert(range.lower, unit, systemUnit), unit::Convert(range.upper, unit, systemUnit),
                   unit::ConvertDifference(range.step, unit, systemUnit), static_cast<int>(range.decimals));
}

void MenuItemSpinBase::SetUnits(unit::Key system, unit::Key user)
{
   systemUnit = system;
   userUnit = user;
}

void MenuItemSpinBase::SetValue(float v)
{
   if (lower < upper)
      v = qBound(lower, v, upper);
   value = v;
   m_hasValue = true;
   UpdateDisplay();
}

void MenuItemSpinBase::UpdateDisplay()
{
   const float u = ConvertToUser(value);
   const float s = GetNormalizedStep();
   float whole = 0;
   const float fraction = std::modf(u / s, &whole);
   if (fraction >= 0.5f)
      whole += 1.0f;
   else if (fraction <= -0.5f)
      whole -= 1.0f;
   QString text;
   if (value <= lower && !minimumText.isEmpty())
      text = minimumText;
   else if (value >= upper && !maximumText.isEmpty())
      text = maximumText;
   else
      text = FormatValue(s * whole);
   SetInfoBottom(text);
}

bool MenuItemSpinBase::IsConvertible() const
{
   if (systemUnit == unit::NoUnit || userUnit == unit::NoUnit)
      return false;
   const unit::Unit* s = unit::GetUnit(systemUnit);
   const unit::Unit* u = unit::GetUnit(userUnit);
   if (s != nullptr && u != nullptr && s->dimension == u->dimension)
      return true;
   TARVO_LOG(ui, "MenuItem: Unconvertable units {}->{}", unit::GetSignature(systemUnit), unit::GetSignature(userUnit));
   return false;
}

float MenuItemSpinBase::ConvertToUser(float x) const
{
   return IsConvertible() ? unit::Convert(x, systemUnit, userUnit) : x;
}

float MenuItemSpinBase::ConvertToSystem(float x) const
{
   return IsConvertible() ? unit::Convert(x, userUnit, systemUnit) : x;
}

float MenuItemSpinBase::ConvertDifferenceToUser(float x) const
{
   return IsConvertible() ? unit::ConvertDifference(x, systemUnit, userUnit) : x;
}

float MenuItemSpinBase::ConvertDifferenceToSystem(float x) const
{
   return IsConvertible() ? unit::ConvertDifference(x, userUnit, systemUnit) : x;
}

float MenuItemSpinBase::GetNormalizedStep() const
{
   float a = ConvertDifferenceToUser(step);
   if (a == step)
      return step;
   // SetRange keeps the step positive; a conversion cannot make it 0 or
   // negative, but a broken factor must not hang the loop below.
   if (!(a > 0.0f) || !std::isfinite(a))
      return step;
   float c = 1.0f;
   while (a < 1.0f) {
      a *= 10.0f;
      c /= 10.0f;
   }
   while (a > 10.0f) {
      a /= 10.0f;
      c *= 10.0f;
   }
   float result = a < 1.5f ? c : a < 3.0f ? 2.0f * c : a < 7.0f ? 5.0f * c : 10.0f * c;
   const float finest = static_cast<float>(std::pow(10.0, -decimals));
   return std::max(result, finest);
}

QString MenuItemSpinBase::FormatValue(float x) const
{
   return QString::number(x, 'f', decimals) + GetSuffix();
}

QString MenuItemSpinBase::GetSuffix() const
{
   if (userUnit == unit::key::deg)
      return QString(QChar(0x00B0));
   if (userUnit == unit::NoUnit)
      return QStringLiteral(" ");
   return QLatin1Char(' ') + QString::fromStdString(unit::FormatterUtf8::GetSignature(userUnit));
}

int MenuItemSpinBase::EditWith(Dialogs::Spin kind, int autoCancelMs)
{
   if (!m_hasValue) {
      TARVO_LOG(ui, "MenuItem: \"{}\" has no value to edit", GetTitle().toStdString());
      return QDialog::Rejected;
   }
   const int code = Dialogs::Get().SpinBox(*this, kind, autoCancelMs, GetParentWidget());
   // The sectioned dialogs (frequency, squawk) end without finishing: what
   // was turned has gone to the owner already.
   if (kind != Dialogs::Spin::Radio && kind != Dialogs::Spin::Squawk)
      EditingFinished(code == QDialog::Accepted ? QDialog::Accepted : QDialog::Rejected);
   return code;
}

int MenuItemSpinBase::Edit(int autoCancelMs)
{
   return EditWith(Dialogs::Spin::Plain, autoCancelMs);
}

namespace {
constexpr unit::Key MHz = 94;
}

MenuItemRadio::MenuItemRadio(std::string_view title, int iconId, float standbyMHz)
   : MenuItemSpin<float>(QString::fromUtf8(title.data(), static_cast<int>(title.size())))
{
   SetIcon(widget::Services::Icon(iconId));
   SetType(type::EditValueIcon);
   SetUnits(MHz, MHz);
   SetRange(LoHiStDec{118.0f, 136.975f, 0.005f, 3}, MHz);
   SetValue(standbyMHz);
}

int MenuItemRadio::Edit(int)
{
   return EditWith(Dialogs::Spin::Radio, 0);
}

MenuItemSquawk::MenuItemSquawk(std::string_view title, int iconId, unsigned short code)
   : MenuItemSpin<float>(QString::fromUtf8(title.data(), static_cast<int>(title.size())))
{
   SetIcon(widget::Services::Icon(iconId));
   SetType(type::EditValueIcon);
   SetRange(0.0f, 7777.0f, 1.0f, 0);
   SetValue(code);
}

int MenuItemSquawk::Edit(int)
{
   return EditWith(Dialogs::Spin::Squawk, 0);
}

QString MenuItemSquawk::FormatValue(float x) const
{
   return QString::fromStdString(common::FormatIntWithLeadingZeros(static_cast<unsigned int>(x + 0.5f), 4));
}

int MenuItemSpinReadback::Edit(int autoCancelMs)
{
   return EditWith(Dialogs::Spin::Readback, autoCancelMs);
}

int MenuItemSpinQNH::Edit(int autoCancelMs)
{
   return EditWith(Dialogs::Spin::QNH, autoCancelMs);
}

} // namespace menu
