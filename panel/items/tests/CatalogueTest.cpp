// The catalogue of instrument kinds: one row per kind, the layout names
// unique, every item made as its row says, and no panel making a frame by
// a string of its own.

#include "panel/items/Catalogue.h"
#include "panel/items/StandIn.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <set>
#include <string>

namespace {

using panel::item::Kind;

TEST(Catalogue, OneRowPerKindMadeAsItSays)
{
   std::set<std::string_view> names;
   for (const panel::item::Row& row : panel::item::Rows()) {
      EXPECT_TRUE(names.insert(row.name).second) << row.name;
      EXPECT_FALSE(row.caption.empty()) << row.name;
      EXPECT_EQ(panel::item::FindRow(row.name), &row);
      const auto item = panel::item::Make(row.kind);
      ASSERT_NE(item, nullptr) << row.name;
      EXPECT_EQ(item->GetSize(), row.size) << row.name;
   }
   EXPECT_EQ(names.size(), static_cast<std::size_t>(Kind::Count));
   EXPECT_EQ(panel::item::FindRow("no such kind"), nullptr);

   // Geometry and name given by the panel win over the row's.
   const auto lamp = panel::item::Make(Kind::Lamp, {}, QRect(5, 6, 70, 40), QStringLiteral("lamp 470"));
   EXPECT_EQ(lamp->GetGeometry(), QRect(5, 6, 70, 40));
   EXPECT_EQ(lamp->GetName(), QStringLiteral("lamp 470"));
   EXPECT_EQ(panel::item::Make(Kind::Clock)->GetName(), QStringLiteral("clock"));
}

TEST(Catalogue, EngineStripItemsCarryTheirParameters)
{
   const panel::item::Row* row = panel::item::FindRow("dual-arc");
   ASSERT_NE(row, nullptr);
   EXPECT_EQ(row->kind, Kind::StripDualArc);
   panel::item::Inputs inputs;
   inputs.ids = {can::Id::EGT, can::Id::CHT};
   const auto item = panel::item::Make(row->kind, inputs);
   const auto* strip = dynamic_cast<const panel::StripStandIn*>(item.get());
   ASSERT_NE(strip, nullptr);
   EXPECT_EQ(strip->GetKind(), QStringLiteral("dual-arc"));
   EXPECT_EQ(strip->GetParameters(), inputs.ids);
}

// A table of makers makes a kind by its registered maker, placed and named
// as the panel says; a kind without one, or whose maker makes nothing of
// the inputs, by its row.
TEST(Catalogue, InstalledMakersComeBeforeTheRows)
{
   panel::item::Makers makers;
   EXPECT_FALSE(makers.IsRegistered(Kind::WindArrow));
   QRect seen;
   makers.Register(Kind::WindArrow,
                   [&seen](const panel::item::Row& row, const panel::item::Inputs& inputs,
                           const QRect& geometry) -> std::unique_ptr<panel::AbstractItem> {
                      seen = geometry;
                      if (inputs.form != 0) {
                         return nullptr;
                      }
                      return std::make_unique<panel::StandIn>(QStringLiteral("own"), QRect(QPoint(0, 0), row.size * 2));
                   });
   EXPECT_TRUE(makers.IsRegistered(Kind::WindArrow));

   const auto own = makers.Make(Kind::WindArrow, {}, QRect(3, 4, 50, 20), QStringLiteral("wind"));
   EXPECT_EQ(seen, QRect(3, 4, 50, 20));
   EXPECT_EQ(own->GetGeometry(), QRect(3, 4, 50, 20));
   EXPECT_EQ(own->GetName(), QStringLiteral("wind"));
   EXPECT_EQ(makers.Make(Kind::WindArrow)->GetName(), QStringLiteral("own"));

   panel::item::Inputs refused;
   refused.form = 1;
   EXPECT_EQ(makers.Make(Kind::WindArrow, refused)->GetName(), QStringLiteral("wind arrow"));
   EXPECT_EQ(makers.Make(Kind::Clock)->GetName(), QStringLiteral("clock"));
   // A kind beyond the table is ignored, never stored.
   makers.Register(Kind::Count, nullptr);
   EXPECT_FALSE(makers.IsRegistered(Kind::Count));
}

// A frame that stands in for an instrument is made by its row, never by a
// name the panel spells itself.
TEST(Catalogue, PanelsMakeNoFrameOfTheirOwn)
{
   const QRegularExpression byString(QStringLiteral(R"((new\s+StandIn\s*\(|make_unique<\s*StandIn\s*>))"));
   QDir panels(QStringLiteral(TARVO_SOURCE_DIR "/panel/panels"));
   int files = 0;
   for (const QString& dir : {QString(), QStringLiteral("options")}) {
      const QDir folder(panels.filePath(dir));
      for (const QString& name : folder.entryList({QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files)) {
         QFile file(folder.filePath(name));
         ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
         ++files;
         EXPECT_FALSE(byString.match(QString::fromUtf8(file.readAll())).hasMatch()) << name.toStdString();
      }
   }
   EXPECT_GT(files, 10);
}

} // namespace
