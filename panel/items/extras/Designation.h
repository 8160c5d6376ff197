#pragma once

#include "panel/AbstractItemConfig.h"
#include "panel/items/StripItem.h"

#include <QImage>

#include <string>

namespace panel::item {

// A small framed box with the aircraft designation the pilot entered. It is
// static: the whole box is painted once and drawn as one image.
class Designation : public AbstractItemConfig, public AbstractStripItem
{
public:
   // The text is read once, here.
   explicit Designation(std::string text);

   void Draw(PainterGL* painter) override;
   void PrepareDraw(PainterGL* painter) override;

   QString GetStripKind() const override;
   std::vector<can::Id> GetStripParameters() const override;

   QImage CreateBackground() const;
   // The text's pixel size in a box of that height.
   static int TextPixelSize(int height) noexcept;

   const std::string& GetText() const noexcept { return m_text; }

private:
   std::string m_text;
   int m_image = -1;
};

} // namespace panel::item
