// The fuel tank's dialogs against the simulated engine unit: empty and
// full values, the table of measured points and the tank set-up.

#include "dialogs/base/MenuDialogs.h"
#include "dialogs/units/DialogTank.h"
#include "dialogs/units/DialogTankMinMax.h"
#include "dialogs/units/DialogTankShape.h"
#include "dialogs/units/tests/support/EngineRig.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/MenuItemList.h"
#include "ui/menu/MenuItemSpin.h"

#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace {

using dialog::engine::DialogTank;
using dialog::engine::DialogTankMinMax;
using dialog::engine::DialogTankShape;
using dialog::engine::MenuItemStopPos;
using dialog::engine::WidgetTankShape;
using rilo::LogicalType;
using unitsim::UnitNode;
using unitstest::MakeChannel;

class TankDialogs : public unitstest::EngineTest
{
protected:
   // The unit's answers to the downloads are waited for as long as the bus
   // carries them: a busy machine runs the rig's threads late, past the
   // display's deadlines of a download.
   TankDialogs() { rig.PaceClock(); }
   // Tank 1's level on channel 0.
   unitsim::UnitResponders& Unit1()
   {
      return Engine({MakeChannel(LogicalType::AnalogResistor, 0, 700, 1000),
                     MakeChannel(LogicalType::AnalogResistor, 1, 400, 1000)});
   }
   tank::TankBase& Record() { return Rilo()->GetData().tanks[0]; }
   // A menu dialog's rows as the pilot reads them (a group by its text).
   static QStringList Titles(const dialog::DialogMenuBase& d)
   {
      QStringList out;
      for (QTreeWidgetItemIterator it(d.GetTree()); *it != nullptr; ++it) {
         out.push_back((*it)->text(0).isEmpty() ? menu::MenuItemBase::FromItem(*it)->GetTitle() : (*it)->text(0));
      }
      return out;
   }
   static std::vector<std::uint32_t> Downloads(const unitsim::UnitResponders& unit)
   {
      std::vector<std::uint32_t> ids;
      for (const UnitNode::Event& e : unit.GetEvents()) {
         if (e.kind == UnitNode::Event::Download) {
            ids.push_back(e.id);
         }
      }
      return ids;
   }
   // Waits until the unit took that many downloads (they complete after
   // the calls return only when a test lets go first). The bound is only
   // there to end a hang: a busy machine takes seconds for them.
   bool DownloadsReach(const unitsim::UnitResponders& unit, std::size_t n)
   {
      return WaitFor([&] { return Downloads(unit).size() >= n; }, 120000);
   }
};

TEST_F(TankDialogs, EmptyFullCopiesTheLiveValueWithOneDecimalAndDownloadsOnClose)
{
   auto& unit = Unit1();
   Answer(44, 0, 1234.56f);
   {
      DialogTankMinMax d(Unit(), 0);
      EXPECT_FALSE(d.CopyTo(true)); // nothing read yet
      ASSERT_TRUE(WaitFor([&] { return d.IsFresh(); }));
      ASSERT_TRUE(d.CopyTo(true));
      EXPECT_FLOAT_EQ(Record().GetCoefficient(5), 1234.6f);
      EXPECT_TRUE(d.IsDirty());
   }
   EXPECT_EQ(Downloads(unit), std::vector<std::uint32_t>{35});
   EXPECT_EQ(Record().GetCoefficient(1), 1.0f);
}

TEST_F(TankDialogs, EmptyFullSendsNothingUntouchedNorForEqualValues)
{
   auto& unit = Unit1();
   {
      DialogTankMinMax untouched(Unit(), 0);
      untouched.SetMin(QStringLiteral("0.00")); // the value it had
      EXPECT_FALSE(untouched.IsDirty());
   }
   {
      DialogTankMinMax d(Unit(), 0);
      d.SetMin(QStringLiteral("50"));
      d.SetMax(QStringLiteral("50"));
   }
   EXPECT_TRUE(Downloads(unit).empty());
   EXPECT_NE(rig.Messages().find("Invalid empty/full values."), std::string::npos);
}

TEST_F(TankDialogs, ShapeTableIsCheckedBeforeAnythingIsWritten)
{
   struct Case
   {
      std::vector<float> raw;
      std::vector<float> litres;
      const char* message; // null: accepted
   };
   const Case cases[] = {
      {{10, 20, 15}, {0, 20, 40}, "Error: The sensor values must all increase or all decrease."},
      {{10, 20}, {0, 0}, "Error: The fuel quantity should increase."},
      {{10}, {0}, "Error: Minimum two measurement are needed."},
      {{30, 20, 10}, {0, 20, 40}, nullptr},
   };
   auto& unit = Unit1();
   for (const Case& c : cases) {
      unit.ClearEvents();
      const tank::TankBase before = Record();
      {
         DialogTankShape d(Unit(), 0, tank::Shape{});
         for (std::size_t i = 0; i < c.raw.size(); ++i) {
            d.SetFiltered(c.raw[i]);
            ASSERT_TRUE(d.AppendPoint(c.litres[i]));
         }
      }
      if (c.message != nullptr) {
         EXPECT_NE(rig.Messages().find(c.message), std::string::npos) << c.message;
         EXPECT_TRUE(Record() == before);
         EXPECT_TRUE(Downloads(unit).empty());
         continue;
      }
      ASSERT_TRUE(DownloadsReach(unit, 2));
      EXPECT_EQ(Downloads(unit), (std::vector<std::uint32_t>{33, 35}));
      const tank::TankBase::Shape slot = Record().GetShape(0);
      EXPECT_EQ(slot.count, 3);
      EXPECT_EQ(slot.volume[2], 4000);
      EXPECT_EQ(slot.sensor[0], 0);
      EXPECT_EQ(slot.sensor[1], 10000);
      EXPECT_EQ(slot.sensor[2], 20000);
      EXPECT_EQ(Record().GetCoefficient(4), 30.0f);
      EXPECT_EQ(Record().GetCoefficient(5), 10.0f);
   }
}

// The table's and the empty/full dialog's rows as the pilot reads them, and
// the table's message when the unit refuses it.
TEST_F(TankDialogs, RowsAsThePilotReadsThemAndARefusedTable)
{
   auto& unit = Unit1();
   {
      DialogTankMinMax d(Unit(), 0);
      EXPECT_EQ(d.GetTitle(), QStringLiteral("Empty/Full"));
      EXPECT_EQ(Titles(d), (QStringList{"Empty", "Full", "Sensor"}));
      EXPECT_EQ(d.FindRow(tank::TankKey, "empty")->GetTitle(), QStringLiteral("Empty"));
   }
   unit.RefuseDownloads(true);
   {
      DialogTankShape d(Unit(), 0, tank::Shape{});
      EXPECT_EQ(d.GetTitle(), QStringLiteral("Shape Edit"));
      EXPECT_EQ(Titles(d), (QStringList{"Clear", "Measurements", "Add point"}));
      d.SetFiltered(10);
      ASSERT_TRUE(d.AppendPoint(0));
      d.SetFiltered(20);
      ASSERT_TRUE(d.AppendPoint(20));
   }
   EXPECT_NE(rig.Messages().find("Error: Transfer to RILO unit has failed."), std::string::npos) << rig.Messages();
}

// A point's own menu: "Insert Before" only where a point precedes it.
TEST_F(TankDialogs, OnlyAPointAfterAnotherOffersInsertBefore)
{
   Unit1();
   DialogTankShape d(Unit(), 0, tank::Shape{});
   d.SetFiltered(10);
   ASSERT_TRUE(d.AppendPoint(0));
   d.SetFiltered(30);
   ASSERT_TRUE(d.AppendPoint(40));
   const auto rowsOf = [](MenuItemStopPos* point) {
      QStringList rows;
      uitest::WhenDialogOpens([&rows](QWidget* dialog) {
         ASSERT_NE(dialog, nullptr);
         rows = Titles(*static_cast<dialog::DialogMenuBase*>(dialog));
         static_cast<QDialog*>(dialog)->reject();
      });
      point->Edit(0);
      return rows;
   };
   EXPECT_EQ(rowsOf(d.GetPoints()[0]), (QStringList{"Remove", "Edit", "Volume", "Sensor"}));
   EXPECT_EQ(rowsOf(d.GetPoints()[1]), (QStringList{"Remove", "Insert Before", "Edit", "Volume", "Sensor"}));
   d.Clear();
}

TEST_F(TankDialogs, AddPointProposesTwoLitresOnAndKeepsTheTableWithinTheRecord)
{
   Unit1();
   DialogTankShape d(Unit(), 0, tank::Shape{});
   EXPECT_EQ(d.Propose().value, 0.0f);
   EXPECT_EQ(d.Propose().upper, 50.0f);
   d.AppendPoint(40);
   const DialogTankShape::Proposal p = d.Propose();
   EXPECT_EQ(p.lower, 42.0f);
   EXPECT_EQ(p.upper, 92.0f);
   EXPECT_EQ(p.value, 42.0f);
   // A cancelled quantity adds no point.
   dialog::InstallMenuDialogs();
   uitest::WhenDialogOpens([](QWidget* editor) {
      ASSERT_NE(editor, nullptr);
      static_cast<QDialog*>(editor)->reject();
   });
   d.Add();
   menu::Dialogs::Install(nullptr);
   EXPECT_EQ(d.GetPoints().size(), 1u);
   // 19 points at most (the record holds 20, a valid table 19).
   for (int i = 2; i <= DialogTankShape::MaxPoints; ++i) {
      ASSERT_TRUE(d.AppendPoint(40.0f + static_cast<float>(i)));
   }
   EXPECT_FALSE(d.AppendPoint(100));
   EXPECT_FALSE(d.InsertBefore(d.GetPoints().back()));
   EXPECT_EQ(d.GetPoints().size(), 19u);
   EXPECT_NE(rig.Messages().find(DialogTankShape::FullText), std::string::npos);
   EXPECT_EQ(DialogTankShape::FormatRaw(12.345f), "12.3");
   EXPECT_EQ(DialogTankShape::FormatRaw(9.876f), "9.88");
   d.Clear();
}

TEST_F(TankDialogs, TwoPointsShowLinearWithItsCapacityAndLinearKeepsTheCapacity)
{
   auto& unit = Unit1();
   {
      DialogTank d(Unit(), 0);
      EXPECT_EQ(d.GetChoice(), DialogTank::Linear);
      auto* capacity = dynamic_cast<menu::MenuItemSpin<float>*>(d.FindRow(tank::TankKey, "capacity"));
      ASSERT_NE(capacity, nullptr);
      EXPECT_FALSE(capacity->isHidden());
      EXPECT_TRUE(d.GetEditRow()->isHidden());
      EXPECT_EQ(capacity->value, 50.0f);
      EXPECT_NEAR(capacity->lower, 5.0f, 1e-3);
      EXPECT_NEAR(capacity->upper, 200.0f, 1e-3);
      EXPECT_FALSE(d.IsDirty());
      // A factory shape, then back to linear: the capacity stays its own.
      d.SetShape(1);
      EXPECT_FALSE(d.GetEditRow()->isHidden());
      const float factory = tank::GetCapacity(Record());
      d.SetShape(DialogTank::Linear);
      EXPECT_EQ(tank::GetCapacity(Record()), factory);
      EXPECT_EQ(Record().GetShape(0).count, 2);
      EXPECT_TRUE(d.IsDirty());
   }
   EXPECT_TRUE(DownloadsReach(unit, 2));
   EXPECT_EQ(Downloads(unit), (std::vector<std::uint32_t>{33, 33}));
}

// An invalid record is no longer made a 50 l tank and sent behind the
// pilot's back: it stays as it is unless the pilot agrees.
TEST_F(TankDialogs, InvalidRecordIsRepairedOnlyWhenThePilotAgrees)
{
   auto& unit = Unit1();
   Record().SetShapeCount(0);
   {
      DialogTank d(Unit(), 0, nullptr, [](const QString&) { return false; });
      EXPECT_TRUE(d.IsInvalid());
      EXPECT_TRUE(d.GetShape().GetPoints().empty()); // drawn as "Invalid tank shape."
      EXPECT_FALSE(d.IsDirty());
   }
   EXPECT_TRUE(Downloads(unit).empty());
   {
      DialogTank d(Unit(), 0, nullptr, [](const QString&) { return true; });
      EXPECT_FALSE(d.IsInvalid());
      EXPECT_EQ(tank::GetCapacity(Record()), 50.0f);
      EXPECT_TRUE(d.IsDirty());
   }
   EXPECT_TRUE(DownloadsReach(unit, 2));
   EXPECT_EQ(Downloads(unit), (std::vector<std::uint32_t>{35, 33}));
}

// The shape, its scale and the live marker all in the pilot's unit: in US
// gallons the marker stands where the level is along the curve's volume
// axis, not at the gallons' number on a scale of litres.
TEST_F(TankDialogs, LiveMarkerStandsAtTheLevelInThePilotsUnit)
{
   Unit1();
   rig.model.GetOptions().units.SetKey(parameter::UnitGroup::Volume, unit::key::gal);
   const float empty = Record().GetCoefficient(4);
   const float full = Record().GetCoefficient(5);
   ASSERT_NE(empty, full);
   const float raw = empty + (full - empty) * 0.6f;
   Answer(44, 0, raw);
   DialogTank d(Unit(), 0);
   WidgetTankShape* w = d.GetWidget();
   w->resize(400, 300);
   const float litres = Record().GetVolume(0, raw, 0);
   const float capacity = tank::GetCapacity(Record());
   ASSERT_GT(litres, 0.1f * capacity);
   ASSERT_LT(litres, 0.9f * capacity);
   ASSERT_TRUE(WaitFor([&] { return Rilo()->GetRawReading().value == raw; }));
   d.UpdateTank();
   const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
   // The curve's ends span the volume axis from 0 to the capacity.
   int curveLeft = image.width();
   int curveRight = -1;
   int marker = -1;
   for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
         const QColor c = image.pixelColor(x, y);
         if (c.red() < 40 && c.green() > 215 && c.blue() > 215) {
            curveLeft = std::min(curveLeft, x);
            curveRight = std::max(curveRight, x);
         }
         if (c == QColor(Qt::magenta)) {
            marker = x;
         }
      }
   }
   ASSERT_GE(marker, 0);
   ASSERT_GT(curveRight, curveLeft + 100);
   const double at = static_cast<double>(marker - curveLeft) / (curveRight - curveLeft);
   EXPECT_NEAR(at, litres / capacity, 0.03) << marker << " in " << curveLeft << ".." << curveRight;
}

TEST_F(TankDialogs, VolumeAxisTicksFollowTheLargestVolume)
{
   struct Case
   {
      float vmax;
      std::vector<int> ticks;
   };
   const Case cases[] = {{14.9f, {2, 4, 6, 8, 10, 12, 14}}, {15, {5, 10}}, {20, {5, 10, 15}}, {2, {}}, {1, {}}};
   for (const Case& c : cases) {
      EXPECT_EQ(WidgetTankShape::Ticks(c.vmax), c.ticks) << c.vmax;
   }
}

TEST_F(TankDialogs, ShapeDrawingShowsTheCurveOrSaysTheShapeIsInvalid)
{
   for (const bool valid : {true, false}) {
      const tank::Shape shape("t", valid ? std::vector<tank::Shape::VolSen>{{0, 0}, {40, 100}}
                                         : std::vector<tank::Shape::VolSen>{{0, 0}});
      WidgetTankShape w(shape, QSize(320, 250));
      w.resize(320, 250);
      w.SetLive(QStringLiteral("20 l"), 20);
      const QImage image = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
      int cyan = 0;
      int white = 0;
      for (int y = 0; y < image.height(); ++y) {
         for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            cyan += c.red() < 40 && c.green() > 215 && c.blue() > 215 ? 1 : 0;
            white += c == QColor(Qt::white) ? 1 : 0;
         }
      }
      EXPECT_EQ(cyan > 0, valid) << valid; // the curve
      EXPECT_GT(white, 0) << valid;        // labels, or "Invalid tank shape."
   }
}

} // namespace
