#pragma once

#include <QProxyStyle>

// The application's widget style: the platform's default, with item views
// that react to one tap and sliders sized and behaving for fingers.
class TarvoProxyStyle : public QProxyStyle
{
public:
   TarvoProxyStyle() = default;

   int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                 QStyleHintReturn* returnData = nullptr) const override;
   int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                   const QWidget* widget = nullptr) const override;
};
