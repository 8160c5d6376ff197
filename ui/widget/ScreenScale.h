#pragma once

#include <QSize>

namespace widget {

// The scale of the widgets drawn over the panels: their sizes are written
// for an 800 x 600 screen and their fonts are the panel fonts. The panel
// framework installs its own with the screen size; until then the design
// sizes stand and the widgets keep their own fonts.
class ScreenScale
{
public:
   struct Functions
   {
      int (*pixel)(int) = nullptr;
      float (*pixelF)(float) = nullptr;
      QSize (*size)(QSize) = nullptr;
      int (*fontHeight)(int panelFontSize) = nullptr;
   };

   static void Install(const Functions& functions) noexcept;

   static int Pixel(int n);
   static float Pixel(float x);
   static QSize Pixel(QSize s);
   // The pixel height of a panel font size; 0 while none is installed.
   static int FontHeight(int panelFontSize);
};

} // namespace widget
