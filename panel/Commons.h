#pragma once

#include "foundation/geometry/ThickShape2D.h"
#include "state/parameter/Bands.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <array>
#include <cstdint>

class QPainter;

namespace panel {

class PainterGL;

// The display's screen, by size.
enum class Screen : std::uint8_t
{
   Landscape1024x600 = 0, // 7-inch landscape
   Portrait600x1024 = 1,
   Screen800x600 = 2,
   Screen1280x800 = 3,
   Other = 4,
};

// The panel font sizes; the comment gives the design height in pixels.
enum class FontSize : std::uint8_t
{
   Tiny = 0,   // 11
   Small = 1,  // 14
   Normal = 2, // 17
   Medium = 3, // 19
   Large = 4,  // 23
   Huge = 5,   // 29
   Note = 6,   // 12
   Label = 7,  // 16
   Fine = 8,   // 12
};

inline constexpr std::array<int, 9> g_aiFS = {11, 14, 17, 19, 23, 29, 12, 16, 12};

// The panel palette.
enum class Color : std::uint8_t
{
   Red = 0,
   Yellow = 1,
   Green = 2,
   Blue = 3,
   White = 4,
   Cyan = 5,
   Orange = 6,
   Shade = 7,     // black, alpha 180
   GreyShade = 8, // dark grey, alpha 150
   DarkShade = 9, // black, alpha 220
   RedShade = 10, // red, alpha 50
   Black = 11,
   NearBlack = 12,
   LightGrey = 13,
   Grey = 14,
   DarkGrey = 15,
   Beige = 16,
   Dim = 17, // near black, alpha 160
};

namespace detail {

// One table for every file that draws.
inline const std::array<QColor, 18> g_aStdCol = {
   QColor(0xfa, 0x1e, 0x1e, 255), QColor(0xff, 0xdc, 0x0a, 255), QColor(0x32, 0xb4, 0x1e, 255),
   QColor(0x00, 0x28, 0xdc, 255), QColor(0xfa, 0xfa, 0xfa, 255), QColor(0x14, 0xd2, 0xd2, 255),
   QColor(0xfa, 0x96, 0x0a, 255), QColor(0x00, 0x00, 0x00, 180), QColor(0x50, 0x50, 0x50, 150),
   QColor(0x00, 0x00, 0x00, 220), QColor(0xfa, 0x1e, 0x1e, 50),  QColor(0x00, 0x00, 0x00, 255),
   QColor(0x14, 0x14, 0x14, 255), QColor(0xc8, 0xc8, 0xc8, 255), QColor(0x80, 0x80, 0x80, 255),
   QColor(0x40, 0x40, 0x40, 255), QColor(0xe6, 0xdc, 0xd2, 255), QColor(0x0a, 0x0a, 0x0a, 160),
};

} // namespace detail

inline const QColor& GetStdColor(Color c)
{
   return detail::g_aStdCol[static_cast<std::size_t>(c)];
}

// The colour and name of a band colour (parameter::Color).
struct AlarmColor
{
   QColor color;
   QString name;
};

extern const std::array<AlarmColor, parameter::ColorCount> g_aCol;

// Screen scale, fonts, colours and the drawing helpers every instrument
// shares. Everything is designed for 800 x 600 and scaled by one factor.
class Commons
{
public:
   static Screen s_eScreen;
   static float s_fScale;

   static constexpr const char* FontFamily = "Orvelant";
   static constexpr int FontWeight = 57;

   // Once at start, before any window exists.
   static void SetScreenSize(QSize size);
   static int GetPixel(int n);
   static float GetPixel(float x);
   // A side that would come out negative gives 0.
   static QSize GetPixel(QSize s);
   static int GetFontHeight(FontSize f);

   static QFont GetFontPixel(int designPx);
   static QFont GetFont(FontSize f);
   static void UseFont(QPainter& p, FontSize f, QColor c, bool bold);
   // A negative outline width means no outline.
   static void UseFont(PainterGL* p, FontSize f, QColor glyph, float weight, QColor outline, float outlineWidth);
   static void UseFont(PainterGL* p, FontSize f, Color glyph, float weight, Color outline, float outlineWidth);

   // A colour outside the table gives the "Empty" entry.
   static const QColor& GetColor(parameter::Color c);
   static const QString& GetColorString(parameter::Color c);

   // Text placed so that the point at the fractions of its bounding box
   // lies on pos (0 left/top, 1 right/bottom).
   static void DrawText(QPainter& p, const QPointF& pos, const QString& text, const QPointF& fractions);
   // The same on a filled rectangle grown by margin; returns the rectangle.
   static QRect DrawTextRect(QPainter& p, const QPointF& pos, const QString& text, const QPointF& fractions,
                             const QBrush& brush, int margin);
   static void DrawTextLR(QPainter& p, const QPointF& pos, const QString& left, const QString& right, float gap,
                          QChar separator, float fy);

   // Parts of thick arcs and bars between relative positions (0..1).
   static void DrawArc(QPainter& p, const geometry::ThickArc2D<float>& arc, float from, float to, const QColor& c);
   static bool DrawArcs(QPainter& p, const geometry::ThickArc2D<float>& arc, const parameter::Bands& bands);
   static void DrawArcDash(QPainter& p, const geometry::ThickArc2D<float>& arc, float position, float offset1,
                           float offset2);
   static void DrawBar(QPainter& p, const geometry::ThickLineSegment2D<float>& seg, float from, float to,
                       const QColor& c);
   // alpha 0 keeps the colours' own alpha.
   static bool DrawBars(QPainter& p, const geometry::ThickLineSegment2D<float>& seg, const parameter::Bands& bands,
                        int alpha);
   static void DrawBar(PainterGL* p, const geometry::ThickLineSegment2D<float>& seg, float from, float to,
                       const QColor& c);

   // A new RGBA image filled with fill and p begun on it, antialiased. The
   // caller draws, ends p and adds the image to the atlas.
   static QImage CreateBackgroundAndPainter(QPainter& p, QSize size, QColor fill);
   static QVector<QPoint> MakeAirplanePolygon(int size);
   static QVector<QPointF> MakeAzimuthRightHalfBug(int w, int h);
   static QVector<QPointF> MakeArrow(QSizeF size, float shaft);
};

} // namespace panel
