/*
 * Builds a settings table from five fields of the maps block and marks each row it finds with a
 * sample of that layer's line. The base class makes the rows from the static declaration; the
 * constructor then looks them up again and gives them icons drawn from the pens in the same block.
 * The declaration also picks the close behaviour, SaveRepaint.
 */
#include "dialogs/settings/DialogOFMLayers.h"

#include "foundation/log/Log.h"
#include "options/OptionMaps.h"
#include "ui/menu/MenuItemBase.h"

#include <QPainter>
#include <QPixmap>

namespace dialog {

namespace {

namespace key = option::key;

constexpr settings::Row OFMRows[] = {
   {.block = key::Maps, .field = "ofmTransit"},        {.block = key::Maps, .field = "ofmHolding"},
   {.block = key::Maps, .field = "ofmTrafficCircuit"}, {.block = key::Maps, .field = "ofmArrival"},
   {.block = key::Maps, .field = "ofmDeparture"},
};

} // namespace

const settings::Declaration& DialogOFMLayers::Declaration()
{
   static const settings::Declaration d{IdOfClass<DialogOFMLayers, Id::OFMLayers>(), OFMRows,
                                        settings::Close::SaveRepaint};
   return d;
}

DialogOFMLayers::DialogOFMLayers(const settings::Pilot& pilot, QWidget* parent)
   : DialogSettingsTable(Declaration(), pilot.host, parent)
{
   TARVO_LOG(dialogs, "OFM Details constructor");
   Build();
   const auto* maps = static_cast<const option::Maps*>(GetBlock(key::Maps));
   if (maps == nullptr) {
      return;
   }
   // Row i takes the pen of layers[i], so OFMRows must keep the order of the layers: row 1,
   // ofmHolding, shows layers[1].pen.
   for (std::size_t i = 0; i < std::size(OFMRows); ++i) {
      if (menu::MenuItemBase* row = FindRow(key::Maps, OFMRows[i].field)) {
         row->SetIcon(CreateIcon(maps->layers[i].pen));
      }
   }
}

QIcon DialogOFMLayers::CreateIcon(const option::Pen& pen)
{
   QPixmap pixmap(40, 40);
   // A new pixmap has undefined content, so it is cleared before drawing.
   pixmap.fill(Qt::transparent);
   QPainter painter(&pixmap);
   painter.setRenderHint(QPainter::Antialiasing);
   // RGB only: a top byte would make the line see-through.
   const QColor colour(static_cast<QRgb>(pen.color | 0xFF000000u));
   painter.setPen(QPen(QBrush(colour), pen.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
   painter.drawLine(QPointF(4, 26), QPointF(16, 13));
   painter.end();
   return QIcon(pixmap);
}

} // namespace dialog
