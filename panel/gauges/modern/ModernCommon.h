#pragma once

#include "options/flash/FlashAutopilot.h"
#include "panel/Commons.h"
#include "state/flight/TorqueStatus.h"

#include <QColor>
#include <QPolygonF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace panel {

class PainterGL;

// The side of a pointer on which its tip sits.
enum class TipPosition : std::uint8_t
{
   Left = 0,
   Right = 1,
   Bottom = 2,
   Top = 3,
};

} // namespace panel

// The look the modern instruments share: fonts, design sizes, colours, the
// label-and-value row, two-size figures, pointer boxes, bug marks and the
// servo torque arrows. Sizes are design pixels of the 800 x 600 screen.
namespace panel::modern {

// Index into the font table.
enum class Font : std::uint8_t
{
   Pointer = 0,      // the value in the airspeed and altitude pointers
   PointerSmall = 1, // the last three figures of a two-size altitude
   Label = 2,        // scale labels, speeds beside the ground V tags
   LabelSmall = 3,   // the last three figures of a two-size label
   Unit = 4,         // the unit row above a tape
   RowLabel = 5,     // the label half of a label-and-value row
   RowValue = 6,     // the value half, a climb in the vertical speed pointer
   Sink = 7,         // a sink in the vertical speed pointer (yellow)
   Tag = 8,          // the letters in the V-speed tags
   Bug = 9,          // the altitude bug value (cyan)
};

struct FontEntry
{
   Font font;
   FontSize size;
   Color glyph;
   float weight;
};

extern const std::array<FontEntry, 10> g_aFONTS;

void UseFont(PainterGL* painter, Font font);
int GetFontHeight(Font font);

QColor GetScaleDashColor();
QColor GetDarkBackColor();
QColor GetLightBackColor();
QColor GetBugColor();
// A colour packed for the painter's areas: red in the low byte, alpha high.
unsigned int Pack(const QColor& colour);

QSize GetVTagSize();
QSize GetTrimTagSize();
QSize GetBugSize();
int GetLabelValueRectHeight();
int GetPointerHeight();
float GetSpeedTapeWidth();
float GetSpeedBugWidth();
float GetAltitudeMajorScaleStep();
float GetMajorDashLength();
float GetMinorDashLength();
float GetDashOffset();
float GetLabelOffset();
float GetMajorDashThickness();
float GetMinorDashThickness();

// A label right-aligned before the split (font 5) and a value centred after
// it (font 6).
void DrawLabelAndValue(PainterGL* painter, const QRectF& rect, float split, std::string_view label,
                       std::string_view value, float yAlign);

// Figures whose last three are smaller than the leading ones (altitudes
// above 9900). The sample sizes are measured once, at construction.
class TwoSizeText
{
public:
   TwoSizeText(PainterGL* painter, Font large, Font small);

   // The text (at least three characters) split before its last three; the
   // united box aligned at xAlign on point.x and centred on point.y.
   void Draw(PainterGL* painter, std::string_view text, const QPointF& point, float xAlign) const;

   const QRectF& GetLargeRect() const noexcept { return m_large; }
   const QRectF& GetSmallRect() const noexcept { return m_small; }
   const QRectF& GetUnitedRect() const noexcept { return m_united; }

private:
   Font m_largeFont;
   Font m_smallFont;
   QRectF m_large;
   QRectF m_small;
   QRectF m_united;
};

// The multiples of step from the first not below from (a quotient within
// 1e-5 above a whole number counts as whole) up to to, at most maxSteps of
// them: a value so large that adding a step changes nothing ("Hi") still
// ends the scale.
std::vector<double> GetScaleSteps(float from, float to, float step, int maxSteps);
// How many steps of a value step fit in a pixel height at a scale's slope
// (pixels per unit), with room to spare at the ends: the tapes' bound.
int GetStepsThatFit(float pixels, float step, float slope);
// Whether v is a multiple of step (within a tenth).
bool IsMultiple(float v, float step);

// The texture of scale dashes: solid over the middle half, fading out.
int AddDashLineToAtlas(PainterGL* painter, const QColor& colour);

// A box with a tip of the given angle (radians) on one side: the polygon and
// the box without the tip.
std::pair<QPolygonF, QRectF> MakePointerPolygon(const QSizeF& size, TipPosition tip, float tipAngle);
// A rectangle with a V notch in the middle half of one side: the polygon and
// the notch depth.
std::pair<QPolygonF, float> MakeBugPolygon(const QSizeF& size, TipPosition tip, float notchAngle);

struct PointerImage
{
   QRectF textBox;
   QRectF imageRect;
   int image = -1;
};
// A black pointer box of the size whose tip is at (x, y + height / 2)
// side; the box for the value text.
PointerImage MakePointer(PainterGL* painter, int x, int y, const QSize& size, TipPosition tip);
// A bug mark of the bug colour: its atlas id and (0, 0, width, height).
std::pair<int, QRectF> MakeBug(PainterGL* painter, const QSize& size, TipPosition tip);

struct TorqueArrows
{
   QRectF rect; // centred on the origin
   int red = -1;
   int yellow = -1;
};
TorqueArrows PrepareTorqueArrows(PainterGL* painter, float size);
// Nothing for no torque and in the dark half of the blink.
void DrawTorqueArrow(PainterGL* painter, const QRectF& rect, const QPointF& point, vazu::autopilot::TorqueStatus status,
                     vazu::autopilot::Axis axis, int moderate, int strong);

} // namespace panel::modern
