/*
 * Passes each size to the function installed for it and falls back one pointer at a time: without
 * its own function a size comes back unchanged and a font height is 0.
 */
#include "ui/widget/ScreenScale.h"

namespace widget {

namespace {

ScreenScale::Functions g_functions;

} // namespace

void ScreenScale::Install(const Functions& functions) noexcept
{
   g_functions = functions;
}

int ScreenScale::Pixel(int n)
{
   return g_functions.pixel != nullptr ? g_functions.pixel(n) : n;
}

float ScreenScale::Pixel(float x)
{
   return g_functions.pixelF != nullptr ? g_functions.pixelF(x) : x;
}

QSize ScreenScale::Pixel(QSize s)
{
   return g_functions.size != nullptr ? g_functions.size(s) : s;
}

int ScreenScale::FontHeight(int panelFontSize)
{
   return g_functions.fontHeight != nullptr ? g_functions.fontHeight(panelFontSize) : 0;
}

} // namespace widget
