/*
 * Answers a few style queries with touch-friendly values and leaves every other one to
 * QProxyStyle, so the base style still decides the rest.
 */
#include "app/TarvoProxyStyle.h"

int TarvoProxyStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                               QStyleHintReturn* returnData) const
{
   switch (hint) {
   case QStyle::SH_ItemView_ActivateItemOnSingleClick: return 1;
   case QStyle::SH_Slider_AbsoluteSetButtons: return Qt::LeftButton;
   default: return QProxyStyle::styleHint(hint, option, widget, returnData);
   }
}

int TarvoProxyStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
   switch (metric) {
   // Both metrics share one value: the handle is as long as the slider is thick.
   case QStyle::PM_SliderThickness:
   case QStyle::PM_SliderLength: return 25;
   default: return QProxyStyle::pixelMetric(metric, option, widget);
   }
}
