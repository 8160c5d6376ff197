#include "app/base/Icons.h"
#include "ui/menu/MenuItemBase.h"
#include "ui/menu/MenuItemPaint.h"
#include "ui/menu/MenuItemToggle.h"
#include "ui/menu/TreeMenu.h"
#include "ui/tests/support/WidgetApp.h"
#include "ui/widget/Services.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

namespace {

using menu::DefaultMenuItemPainter;
using menu::MenuItemBase;
namespace type = menu::type;

class MenuRows : public uitest::UiTest
{
protected:
   static QFont Font(int pixels)
   {
      QFont f;
      f.setPixelSize(pixels);
      return f;
   }

   static QIcon Solid(QColor color)
   {
      QPixmap p(64, 64);
      p.fill(color);
      return QIcon(p);
   }

   static QStyleOptionViewItem Option(int pixels)
   {
      QStyleOptionViewItem option;
      option.font = Font(pixels);
      option.fontMetrics = QFontMetrics(option.font);
      return option;
   }

   // A row with a blue icon and these texts.
   static void Fill(MenuItemBase& row, menu::ItemType rowType, const char* title, const char* infoTop,
                    const char* description = "", const char* infoBottom = "")
   {
      row.SetType(rowType);
      row.SetIcon(Solid(Qt::blue));
      row.SetTitle(QString::fromLatin1(title));
      row.SetDescription(QString::fromLatin1(description));
      row.SetInfoTop(QString::fromLatin1(infoTop));
      row.SetInfoBottom(QString::fromLatin1(infoBottom));
   }

   // Paints one row into a white image the size of the rectangle.
   QImage Paint(MenuItemBase& row, const QRect& rect, int pixels = 20)
   {
      QImage image(rect.size(), QImage::Format_ARGB32);
      image.fill(Qt::white);
      QPainter p(&image);
      m_painter.DrawForeground(p, &row, rect, QPen(Qt::black), Font(pixels));
      return image;
   }

   static int CountColor(const QImage& image, QColor color, const QRect& area)
   {
      int n = 0;
      for (int y = area.top(); y <= area.bottom(); ++y)
         for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixelColor(x, y) == color ? 1 : 0;
      return n;
   }

   DefaultMenuItemPainter m_painter;
};

TEST_F(MenuRows, LayoutOfAnIconTwoLineBoxedRow)
{
   const auto l = DefaultMenuItemPainter::MakeLayout(type::IconLeft | type::TwoLines | type::BoxedValue,
                                                     QRect(QPoint(0, 0), QPoint(399, 45)), 20);
   EXPECT_EQ(l.iconSide, 32);
   EXPECT_EQ(l.iconLeft.topLeft(), QPoint(9, 6));
   EXPECT_EQ(l.text.left(), 52);
   EXPECT_EQ(l.text.right(), 394);
   EXPECT_EQ(l.upper.top(), 0);
   EXPECT_EQ(l.upper.bottom(), 22);
   EXPECT_EQ(l.lower.top(), 23);
   EXPECT_EQ(l.lower.bottom(), 45);
   EXPECT_EQ(l.valueBox, QRect(QPoint(166, 23), QPoint(394, 43)));
   EXPECT_TRUE(l.iconRight.isNull());
}

TEST_F(MenuRows, IconAndValueBoxArePaintedWhereTheLayoutPutsThem)
{
   MenuItemBase row;
   row.SetType(type::EditValueIcon);
   row.SetIcon(Solid(Qt::red));
   row.SetTitle(QStringLiteral("A title much longer than the upper band of this row can hold at all"));
   row.SetInfoTop(QStringLiteral("top"));
   row.SetInfoBottom(QStringLiteral("42"));
   const QImage image = Paint(row, QRect(0, 0, 400, 46));

   const QColor red(Qt::red);
   EXPECT_EQ(image.pixelColor(9, 6), red);
   EXPECT_EQ(image.pixelColor(40, 37), red);
   EXPECT_NE(image.pixelColor(8, 6), red);
   EXPECT_NE(image.pixelColor(41, 37), red);

   const QColor box = QColor(Qt::darkGray).darker(200);
   EXPECT_EQ(image.pixelColor(170, 40), box);
   EXPECT_EQ(image.pixelColor(390, 26), box);
   EXPECT_NE(image.pixelColor(164, 30), box);
   EXPECT_NE(image.pixelColor(170, 45), box);
}

TEST_F(MenuRows, ElidedTitleLeavesRoomForTheTopInfoText)
{
   MenuItemBase row;
   row.SetType(type::EditValue);
   row.SetTitle(QStringLiteral("A title much longer than the upper band of this row can hold at all"));
   const QRect rect(0, 0, 400, 46);
   const auto rightmostInk = [this, &row, &rect] {
      const QImage image = Paint(row, rect);
      for (int x = rect.right(); x >= 0; --x)
         for (int y = 0; y <= 22; ++y)
            if (image.pixelColor(x, y) != QColor(Qt::white))
               return x;
      return -1;
   };
   const int full = rightmostInk();
   // Blanks take room but leave no ink: what remains is the title's.
   row.SetInfoTop(QStringLiteral("          "));
   const int shortened = rightmostInk();
   EXPECT_GT(full, 380);
   EXPECT_LT(shortened, full - 40);
}

TEST_F(MenuRows, ToggleCellShowsTheStateUnlessIconRight)
{
   menu::MenuItemToggle::SetToggleIcon(Solid(Qt::green), Solid(Qt::blue));
   menu::MenuItemToggle toggle(QStringLiteral("Lights"));
   toggle.SetState(true);
   const QRect rect(0, 0, 400, 46);
   const auto l = DefaultMenuItemPainter::MakeLayout(type::Toggle, rect, 20);
   EXPECT_EQ(Paint(toggle, rect).pixelColor(l.iconRight.center()), QColor(Qt::green));
   toggle.SetState(false);
   EXPECT_EQ(Paint(toggle, rect).pixelColor(l.iconRight.center()), QColor(Qt::blue));

   toggle.SetType(type::IconRight | type::ToggleCell);
   toggle.SetIcon(Solid(Qt::red));
   EXPECT_EQ(Paint(toggle, rect).pixelColor(l.iconRight.center()), QColor(Qt::red));
   menu::MenuItemToggle::SetToggleIcon(QIcon(), QIcon());
}

// The program sets the toggle icons while making its main window, before
// its icon catalogue is installed: a switch then still shows its state, in
// the catalogue's check boxes, at once after each OK.
TEST_F(MenuRows, ToggleShowsItsStateWithTheIconsSetBeforeTheCatalogue)
{
   struct Catalogue final : widget::AbstractServices
   {
      QIcon GetIcon(int id) override
      {
         if (id == icon::Number(icon::Id::ItemChecked))
            return Solid(Qt::green);
         return id == icon::Number(icon::Id::ItemUnchecked) ? Solid(Qt::blue) : QIcon();
      }
      void ShowKeyboard(QWidget*, int) override {}
      void HideKeyboard() override {}
      QWidget* MainWindow() override { return nullptr; }
   } catalogue;
   menu::MenuItemToggle::SetToggleIcon(widget::Services::Icon(0), widget::Services::Icon(0)); // none yet
   widget::Services::Install(&catalogue);
   menu::MenuItemToggle toggle(QStringLiteral("Enable"));
   toggle.SetState(true);
   const QRect rect(0, 0, 400, 46);
   const QPoint mark = DefaultMenuItemPainter::MakeLayout(type::Toggle, rect, 20).iconRight.center();
   const QColor shown[] = {Qt::green, Qt::blue, Qt::green};
   for (const QColor& color : shown) {
      EXPECT_EQ(Paint(toggle, rect).pixelColor(mark), color);
      toggle.Edit(0); // OK on the row
   }
   widget::Services::Install(nullptr);
   menu::MenuItemToggle::SetToggleIcon(QIcon(), QIcon());
}

TEST_F(MenuRows, SearchHitIsDrawnGreenIgnoringAccents)
{
   MenuItemBase row;
   row.SetType(type::Info);
   row.SetTitle(QString::fromUtf8("Zürich Kloten"));
   row.SetSearchText(QStringLiteral("zur"));
   const QRect rect(0, 0, 400, 46);
   const QImage hit = Paint(row, rect);
   const QColor green(Qt::green);
   const int firstThree = QFontMetrics(Font(20)).horizontalAdvance(QString::fromUtf8("Zür"));
   const auto l = DefaultMenuItemPainter::MakeLayout(type::Info, rect, 20);
   EXPECT_GT(CountColor(hit, green, QRect(l.upper.left(), 0, firstThree + 2, 23)), 0);
   EXPECT_EQ(CountColor(hit, green, QRect(l.upper.left() + firstThree + 3, 0, 200, 46)), 0);

   row.SetSearchText(QStringLiteral("xyz"));
   EXPECT_EQ(CountColor(Paint(row, rect), green, rect), 0);
}

// The description of a row with a boxed value is written in the value's
// font (one pixel below the row's); beside a plain value, or with no value,
// in the small font (four fifths).
TEST_F(MenuRows, TheDescriptionBesideABoxedValueTakesTheValueFont)
{
   struct Case
   {
      menu::ItemType type;
      const char* value;
      int pixels; // of the description's font
   };
   const Case cases[] = {
      {type::EditValue, "42", 19},
      {type::EditValue, "", 16},
      {type::Info, "42", 16},
   };
   const QRect rect(0, 0, 400, 46);
   const auto inkHeight = [](const QImage& image, const QRect& area) {
      int top = -1, bottom = -1;
      for (int y = area.top(); y <= area.bottom(); ++y)
         for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) == QColor(Qt::black)) {
               top = top < 0 ? y : top;
               bottom = y;
            }
      return top < 0 ? 0 : bottom - top + 1;
   };
   int heights[3] = {};
   for (std::size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      SCOPED_TRACE(testing::Message() << std::hex << c.type << " value \"" << c.value << "\"");
      MenuItemBase row;
      Fill(row, c.type, "", "", "HHH", c.value);
      const auto texts = DefaultMenuItemPainter::PlaceTexts(&row, rect, Font(20));
      const auto description =
         std::find_if(texts.begin(), texts.end(),
                      [](const auto& t) { return t.part == DefaultMenuItemPainter::PlacedText::Part::Description; });
      ASSERT_NE(description, texts.end());
      EXPECT_EQ(description->font.pixelSize(), c.pixels);
      // What is painted: the description's capitals in the lower band, left of any value box.
      const auto l = DefaultMenuItemPainter::MakeLayout(c.type, rect, 20);
      heights[i] = inkHeight(Paint(row, rect), QRect(l.lower.left(), l.lower.top(), 60, l.lower.height()));
   }
   EXPECT_GT(heights[0], heights[1]);
   EXPECT_EQ(heights[1], heights[2]);
}

TEST_F(MenuRows, SizeOfRowsAndGroups)
{
   QStyleOptionViewItem option;
   option.font = Font(20);
   option.fontMetrics = QFontMetrics(option.font);
   const int h = option.fontMetrics.height();
   const int x = option.fontMetrics.horizontalAdvance(QLatin1Char('X'));
   MenuItemBase row;
   row.SetType(type::EditValue);
   EXPECT_EQ(m_painter.GetSize(&row, option), QSize(20 * x, static_cast<int>(std::lround(h * 2.3))));
   MenuItemBase group;
   group.SetType(type::GroupHeader);
   EXPECT_EQ(m_painter.GetSize(&group, option), QSize(22 * x, static_cast<int>(h * 1.2)));
   if (h == 20) {
      EXPECT_EQ(m_painter.GetSize(&row, option).height(), 46);
      EXPECT_EQ(m_painter.GetSize(&group, option).height(), 24);
   }
}

// A row asks for the width that shows its whole title beside its icons and
// its top info ("Service access passw..." was cut in a menu of short rows):
// painted at that width, the title's pixels are those of a very wide row.
TEST_F(MenuRows, ARowIsWideEnoughForItsWholeTitle)
{
   struct Case
   {
      menu::ItemType type;
      const char* infoTop;
   };
   const Case cases[] = {{type::EditValue, ""}, {type::EditValueIcon, ""},   {type::Command, ""},
                         {type::Toggle, ""},    {type::InfoIcon, "12.5 km"}, {type::EditValue, "Takeoff"}};
   const int pixels = 20;
   const QStyleOptionViewItem option = Option(pixels);
   for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << std::hex << c.type << " " << c.infoTop);
      MenuItemBase row;
      Fill(row, c.type, "Service access password", c.infoTop);
      const QSize size = m_painter.GetSize(&row, option);
      const QImage wide = Paint(row, QRect(0, 0, 2000, size.height()), pixels);
      const QImage fitted = Paint(row, QRect(QPoint(0, 0), size), pixels);
      // The title's last ink in the upper band of the wide row (its top
      // info is far to the right).
      const int band = (c.type & type::TwoLines) != 0 ? size.height() / 2 : size.height();
      int last = -1;
      for (int x = 0; x < 1000; ++x)
         for (int y = 0; y < band; ++y)
            if (wide.pixelColor(x, y) != QColor(Qt::white) && wide.pixelColor(x, y) != QColor(Qt::blue))
               last = x;
      ASSERT_GT(last, 0);
      ASSERT_LT(last, size.width());
      EXPECT_EQ(fitted.copy(0, 0, last + 1, band), wide.copy(0, 0, last + 1, band));
   }
}

// Rows a little too narrow for their texts at the full font (the service
// password row, the input/output box's channels with their sensors, the
// parameter editor's toggle, a split label beside a short value): each
// text is shown whole, inside the row, off the icons and apart from the
// others, at a font not below two thirds of the row's.
TEST_F(MenuRows, TextsTooLongForTheirRoomShrinkBeforeTheyAreCut)
{
   struct Case
   {
      menu::ItemType type;
      const char* title;
      const char* description;
      const char* infoTop;
      const char* infoBottom;
      double room; // of the width the row asks for at the full font
   };
   const Case cases[] = {
      {type::EditValue, "Service access password", "", "", "********", 0.9},
      {type::InfoIcon, "In1 - Pitch trim pos", "Relative To Vref", "", "1.25 V", 0.9},
      {type::InfoIcon, "Out2 - Trim motor", "PWM mode (motor)", "", "-", 0.9},
      {type::Toggle, "Show (default only)", "", "", "", 0.9},
      {type::Command, "Oil temperature", "", "", "", 0.9},
      {type::SplitLabel, "In1 - Pitch trim pos", "On", "", "", 0.75},
   };
   const int pixels = 20;
   const QStyleOptionViewItem option = Option(pixels);
   for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << std::hex << c.type << " " << c.title);
      MenuItemBase row;
      Fill(row, c.type, c.title, c.infoTop, c.description, c.infoBottom);
      // The width the row needs at the full font, or for a split label its
      // two texts side by side.
      int need = m_painter.GetSize(&row, option).width();
      if (c.type == type::SplitLabel)
         need = 2 * (option.fontMetrics.horizontalAdvance(row.GetTitle()) + 20);
      const QRect rect(0, 0, static_cast<int>(need * c.room), m_painter.GetSize(&row, option).height());
      const auto layout = DefaultMenuItemPainter::MakeLayout(c.type, rect, pixels);
      const auto texts = DefaultMenuItemPainter::PlaceTexts(&row, rect, option.font);
      ASSERT_FALSE(texts.empty());
      for (std::size_t i = 0; i < texts.size(); ++i) {
         const auto& t = texts[i];
         SCOPED_TRACE(t.whole.toStdString());
         EXPECT_EQ(t.shown, t.whole);
         EXPECT_LE(QFontMetrics(t.font).horizontalAdvance(t.shown), t.box.width() + 1);
         EXPECT_TRUE(rect.contains(t.box)) << t.box.x() << "+" << t.box.width() << " of " << rect.width();
         EXPECT_FALSE(t.box.intersects(layout.iconLeft));
         EXPECT_FALSE(t.box.intersects(layout.iconRight));
         EXPECT_GE(t.font.pixelSize(), 2 * pixels / 3);
         for (std::size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(t.box.intersects(texts[j].box)) << texts[j].whole.toStdString();
      }
   }
}

// An info text far longer than its row (a vector map's description line
// in Maps/DB info) no longer runs over the title and out at the left: it
// takes what the title leaves, cut, and the title stays whole.
TEST_F(MenuRows, ALongInfoKeepsToItsHalfAndLeavesTheTitle)
{
   MenuItemBase row;
   Fill(row, type::InfoIcon, "Unitsim", "Vector map 13.80,45.60,15.20,46.90, levels 4-12, 18342 tiles", "Unitsim.zuk");
   const int pixels = 20;
   const QRect rect(0, 0, 400, 46);
   const auto layout = DefaultMenuItemPainter::MakeLayout(type::InfoIcon, rect, pixels);
   const auto texts = DefaultMenuItemPainter::PlaceTexts(&row, rect, Font(pixels));
   ASSERT_EQ(texts.size(), 3u);
   for (const auto& t : texts) {
      SCOPED_TRACE(t.whole.toStdString());
      EXPECT_TRUE(layout.text.contains(t.box)) << t.box.x() << "+" << t.box.width();
      if (t.part != DefaultMenuItemPainter::PlacedText::Part::InfoTop)
         EXPECT_EQ(t.shown, t.whole);
      else
         EXPECT_NE(t.shown, t.whole);
   }
   EXPECT_FALSE(texts[0].box.intersects(texts[2].box));
}

TEST_F(MenuRows, ChildrenAndVisibility)
{
   auto parent = std::make_unique<MenuItemBase>();
   auto* a = new MenuItemBase();
   auto* b = new MenuItemBase();
   auto* c = new MenuItemBase();
   parent->AddChild(a);
   parent->AddChild(c);
   parent->InsertChild(b, c);
   auto* stray = new MenuItemBase();
   parent->InsertChild(stray, stray); // not a child: nothing inserted
   delete stray;
   ASSERT_EQ(parent->childCount(), 3);
   EXPECT_EQ(parent->GetNextChild(a), b);
   EXPECT_EQ(parent->GetPreviousChild(c), b);
   EXPECT_EQ(parent->GetNextChild(c), nullptr);
   EXPECT_EQ(parent->GetPreviousChild(a), nullptr);
   MenuItemBase other;
   EXPECT_EQ(parent->GetNextChild(&other), nullptr);
   EXPECT_EQ(MenuItemBase::FromItem(parent->child(1)), b);
   EXPECT_EQ(MenuItemBase().GetType(), 0);

   menu::TreeMenu tree;
   tree.AddRow(parent.get());
   b->Show(false);
   EXPECT_TRUE(b->isHidden());
   b->Hide(false);
   EXPECT_FALSE(b->isHidden());
   b->Hide(true);
   EXPECT_TRUE(b->isHidden());

   parent->RemoveChildren();
   EXPECT_EQ(parent->childCount(), 0);
   parent->Remove();
   EXPECT_EQ(tree.topLevelItemCount(), 0);
}

} // namespace
