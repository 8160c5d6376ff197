/*
 * Keeps a bug as a true azimuth in radians and converts it to the reference of the model's azimuth
 * data only for the row's text. Edit gives the true bug to the installed dialog; an accepted one
 * updates the member, then the text, then the model.
 */
#include "ui/menu/MenuItemAzimuthBug.h"

#include "foundation/text/Format.h"
#include "state/model/AzimuthText.h"
#include "state/model/ModelVisible.h"
#include "ui/menu/Dialogs.h"
#include "ui/widget/Services.h"

#include <QDialog>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace menu {

namespace {

constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr int AzimuthIcon = 171;

// The row draws with the widgets' font, which has a plain degree sign but
// not the panel font's reference glyphs.
QString FormatBug(float trueBug, const vazu::AzimuthData& data)
{
   return QString::fromStdString(common::FormatAzimuth(ToDisplay(trueBug, data))
                                 + vazu::FormatReferenceText(data.reference));
}

} // namespace

float WrapAngle(float radians) noexcept
{
   // fmod keeps the sign of its input: -0.5 stays -0.5 and becomes about 5.783 once a full turn is
   // added.
   float r = std::fmod(radians, TwoPi);
   if (r < 0.0f)
      r += TwoPi;
   // A tiny negative such as -1e-9 plus a full turn rounds to TwoPi itself, which lies outside the
   // half-open range.
   if (r >= TwoPi)
      r = 0.0f;
   return r;
}

float ToDisplay(float trueBug, const vazu::AzimuthData& data) noexcept
{
   // A true bug of 0.1 with a declination of 0.2 gives -0.1, which wraps to about 6.183.
   if (data.reference == vazu::AzimuthRef::MagneticNorth)
      return WrapAngle(trueBug - data.declination);
   return WrapAngle(trueBug);
}

MenuItemAzimuthBug::MenuItemAzimuthBug(const QString& title, float bug, vazu::ModelVisible& model)
   : m_bug(bug), m_model(model)
{
   SetType(type::EditValueIcon);
   SetTitle(title);
   SetIcon(widget::Services::Icon(AzimuthIcon));
   SetInfoBottom(FormatBug(bug, model.GetAzimuthData()));
}

int MenuItemAzimuthBug::Edit(int autoCancelMs)
{
   // A negative time reaches the dialog as 0.
   const Dialogs::AzimuthResult result = Dialogs::Get().Azimuth(*this, m_model, m_bug, std::max(0, autoCancelMs),
                                                                GetParentWidget());
   if (result.code == QDialog::Accepted) {
      m_bug = result.bug;
      SetInfoBottom(FormatBug(m_bug, m_model.GetAzimuthData()));
      m_model.SetNavigationBugAzimuth(m_bug, vazu::navigation::Action::Local, vazu::ActivateAP::Yes);
   }
   return result.code;
}

} // namespace menu
