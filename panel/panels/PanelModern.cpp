/*
 * Builds the modern panels from a centre (attitude display or moving map), a status bar and, where
 * the variant has one, an editable engine strip. The constructors only place an empty strip;
 * PrepareDraw fills it through BuildStrip, from the text stored under GetStripKey or from a
 * composed default. Draw has a default strip built again when the engine type gains or loses its
 * ECU status. The editing methods work on the same strip and stored text, and m_customStrip tells
 * them whether the strip shown is the pilot's or the default.
 */
#include "panel/panels/PanelModern.h"

#include "app/TarvoModel.h"
#include "panel/MenuItems.h"
#include "panel/chart/map/PanelItemMap.h"
#include "panel/gauges/layout/EngineComposer.h"
#include "panel/gauges/layout/EngineFactory.h"
#include "panel/items/Catalogue.h"
#include "panel/items/video/PanelItemVideo.h"
#include "panel/panels/ModelSources.h"
#include "panel/panels/PanelKinds.h"
#include "panel/panels/StripUpgrade.h"
#include "panel/panels/modern/ModernBase.h"
#include "ui/menu/MenuItemCallback.h"
#include "ui/menu/MenuItemSpin.h"

namespace panel {

namespace {

constexpr int StatusBarHeight = 30;

// The attitude display with the tapes (and the wind) laid over it.
std::unique_ptr<AbstractItem> MakeAttitudeCentre(modern::Variant variant, float position, const item::Inputs& inputs,
                                                 const PanelHost& host)
{
   auto group = std::make_unique<modern::ModernAHRS>(variant, position, inputs, host);
   // A provisional size: the layout that receives the group gives it its real place.
   group->SetGeometry(QRect(0, 0, 100, 100));
   return group;
}

// The moving map with the modern instruments laid over it, by its kind.
std::unique_ptr<modern::ModernChart> MakeChartCentre(modern::Variant variant, item::Inputs inputs,
                                                     const PanelHost& host)
{
   // The maker picks the layout from the form, so it is set in this function's own copy of the
   // inputs.
   inputs.form = static_cast<std::uint8_t>(variant);
   auto group = ItemAs<modern::ModernChart>(
      MakeKindMakers(host).Make(item::Kind::ModernChart, inputs, QRect(0, 0, 100, 100)));
   // When the maker yields nothing or an item of another class, the group is built directly, so
   // callers can use the result without a null test.
   return group != nullptr ? std::move(group) : std::make_unique<modern::ModernChart>(variant, 0.5f, inputs, host);
}

} // namespace

// Both ranges include their ends: 302 and 600 count, 303 and 599 do not.
bool IsEcuEngine(std::int32_t type) noexcept
{
   // The engines whose ECU status the default strip shows. The model keeps
   // an engine status object for more types (500 and 1000 too): "Reset to
   // default" goes by that object, not by this list.
   return (type >= 300 && type <= 302) || (type >= 600 && type <= 602);
}

AbstractPanelModern::AbstractPanelModern(Role role, QSize screen, PanelHost host)
   : AbstractEditablePanel(role, screen, std::move(host))
{
   SetOffersClear(true);
}

std::uint32_t AbstractPanelModern::GetStripKey() const
{
   // Each strip layout has its own stored text: a vertical strip uses the base key, a horizontal
   // one the key after it. Editing one leaves the other as it was.
   return option::layout::ModernEngineKey + static_cast<std::uint32_t>(GetEngineLayout());
}

int AbstractPanelModern::GetEngineLayout() const
{
   return m_strip != nullptr && m_strip->GetOrientation() == AbstractBoxLayout::Orientation::Vertical ? 0 : 1;
}

// Keeps a borrowed pointer only; the layout the strip is added to owns it. The callers therefore
// call this before they release the strip into that layout, and use m_strip afterwards to size it.
void AbstractPanelModern::SetStrip(AbstractBoxLayout* strip)
{
   m_strip = strip;
   m_strip->SetCallback(GetGroupCallback());
   m_strip->SetEditable(true);
}

void AbstractPanelModern::BuildStrip()
{
   // This runs at every preparation, so the items of the previous build must go first or they
   // would appear twice.
   m_strip->Clear();
   std::string stored = GetLayoutOption().GetKeyString(GetStripKey());
   // The upgraded text goes to the options before it is moved into stored, because the move leaves
   // nothing dependable behind.
   if (std::optional<std::string> upgraded = UpgradeStrip(stored)) {
      // A strip stored in the older form: kept, in the layout language.
      GetLayoutOption().SetKeyString(GetStripKey(), *upgraded);
      stored = std::move(*upgraded);
   }
   const bool ecu = HasEngineStatusType();
   // A stored text that does not read stays as it is until the pilot edits
   // the strip shown in its place.
   m_customStrip = modern::Factory::CreateEngine(GetInputs(), GetGroupCallback(), m_strip, stored,
                                                 ComposeDefaultStrip(ecu));
   // Remembers which default was composed. Draw compares this with the current engine type; if it
   // were not updated here, Draw would ask for a new build on every frame after a change.
   m_stripEngineStatus = ecu;
   Notify(AbstractBoxLayout::NotifyLayout);
}

std::string AbstractPanelModern::ComposeDefaultStrip(bool engineStatus) const
{
   return modern::Composer::ComposeEngine(GetParameters(), engineStatus, GetSize(),
                                          static_cast<::option::layout::ModernEngineLayout>(GetEngineLayout()));
}

bool AbstractPanelModern::HasEngineStatusType() const
{
   return IsEcuEngine(static_cast<std::int32_t>(GetLayoutOption().engineType));
}

void AbstractPanelModern::PrepareDraw(PainterGL* painter)
{
   AbstractEditablePanel::PrepareDraw(painter);
   if (m_strip != nullptr) {
      BuildStrip();
   }
}

void AbstractPanelModern::Draw(PainterGL* painter)
{
   // On a first start the engine unit reports its type after the panels
   // were built: the default strip is built again with the engine status.
   if (m_strip != nullptr && !m_customStrip && !IsEditMode() && HasEngineStatusType() != m_stripEngineStatus) {
      // Dropping the prepared state leads back through PrepareDraw to BuildStrip. If the type goes
      // from 0 to 300, the remembered flag is false and the new one true, so the strip is rebuilt
      // once and the two agree again. A custom strip does not depend on the flag, and in edit mode
      // a rebuild would replace the items being edited.
      Unprepare();
   }
   AbstractEditablePanel::Draw(painter);
}

void AbstractPanelModern::FillEditable()
{
   if (m_strip == nullptr) {
      return;
   }
   m_strip->Clear();
   GetLayoutOption().SetKeyString(GetStripKey(), "");
   const bool ecu = GetHost().model->GetEngineStatus() != nullptr;
   modern::Factory::CreateEngine(GetInputs(), GetGroupCallback(), m_strip, "", ComposeDefaultStrip(ecu));
   // The strip is the default again, so a following SaveEditable does not store it as the pilot's
   // own and it can keep following the engine type.
   m_customStrip = false;
   Notify(AbstractBoxLayout::NotifyLayout);
}

void AbstractPanelModern::SaveEditable()
{
   // Only a custom strip is turned into text. Storing a default would freeze it, and would also
   // overwrite a stored text that could not be read. The options are saved in either case, after
   // the new text is in them.
   if (m_strip != nullptr && m_customStrip) {
      GetLayoutOption().SetKeyString(GetStripKey(), modern::Composer::ComposeEngine(m_strip, "engine", 0.0f));
   }
   SaveOptions();
}

void AbstractPanelModern::ClearEditable()
{
   // A landscape panel without a strip has no kind of strip; the portrait
   // panels share theirs.
   if (m_strip == nullptr && GetEngineLayout() != 2) {
      return;
   }
   GetLayoutOption().SetKeyString(GetStripKey(), "");
   if (m_strip != nullptr) {
      // Only the strip shown and its text in the options are emptied; writing the options out is
      // left to SaveEditable.
      m_strip->Clear();
   }
}

bool AbstractPanelModern::OnLongTouch(const QPoint& p)
{
   // Only a long touch on the strip reaches the editable panel's handling. Elsewhere that class is
   // bypassed and the plain item group passes the touch on, so the centre's own items can use it.
   if (m_strip != nullptr && m_strip->GetGeometry().contains(p)) {
      return AbstractEditablePanel::OnLongTouch(p);
   }
   return AbstractItemGroup::OnLongTouch(p);
}

std::vector<menu::MenuItemBase*> AbstractPanelModern::GetMenuItems()
{
   std::vector<menu::MenuItemBase*> rows = AbstractEditablePanel::GetMenuItems();
   if (!IsEditMode()) {
      // The list holds raw pointers, so release() hands the row over; nothing here deletes it.
      rows.push_back(MakePitchMenuItem(GetHost().model).release());
   }
   return rows;
}

void AbstractPanelModern::ConstructVertical(std::unique_ptr<AbstractItem> centre)
{
   auto row = std::make_unique<LayoutHorizontal>(LayoutHorizontal::Align::Centre);
   row->SetGeometry(GetLocalRect().adjusted(0, StatusBarHeight, 0, 0));
   // The pointer is taken before release() empties the unique_ptr, since the layout needs the item
   // again to mark it stretchable.
   AbstractItem* c = centre.get();
   row->AddItem(centre.release());
   row->SetStrechable(c);
   auto strip = std::make_unique<LayoutVertical>(LayoutVertical::Align::Centre);
   SetStrip(strip.get());
   row->AddItem(strip.release());
   // The column asks for a fixed share and the stretchable centre takes what remains, here about
   // 0.725 of the row.
   row->SetItemRelativeSize(*m_strip, 0.275f);
   // The row is laid out at once, because ConstructScale reads the geometry of the centre right
   // after this method.
   row->Notify(AbstractBoxLayout::NotifyLayout);
   AddItem(row.release());
   // The tab over the centre beside the column.
   AddItem(item::MakeStatusBar(GetInputs(), GetWidth(), 1).release());
}

void AbstractPanelModern::ConstructHorizontal(std::unique_ptr<AbstractItem> centre, Variant v)
{
   const int w = GetWidth();
   const int h = GetHeight();
   auto column = std::make_unique<LayoutVertical>(LayoutVertical::Align::Centre);
   column->SetGeometry(GetLocalRect());
   // The spacer grows with the width: 1024 / 34 gives 30 pixels, 800 / 34 gives 23.
   column->AddItem(new item::SpaceItem(w / 34)); // keeps the status bar free
   AbstractItem* c = centre.get();
   column->AddItem(centre.release());
   column->SetStrechable(c);
   if (v == Variant::WithStrip) {
      column->AddItem(new item::SpaceItem(5));
      auto strip = std::make_unique<LayoutHorizontal>(LayoutHorizontal::Align::Centre);
      SetStrip(strip.get());
      column->AddItem(strip.release());
      // Wide screens give the strip more height. The ratio is in whole hundredths: 800 x 480 gives
      // 166 and takes 0.30, 1024 x 768 gives 133 and takes 0.24, and exactly 3:2 gives 150 and
      // still takes 0.24.
      column->SetItemRelativeSize(*m_strip, 100 * w / h >= 151 ? 0.30f : 0.24f);
   }
   AddItem(column.release());
   Notify(AbstractBoxLayout::NotifyLayout);
   AddItem(item::MakeStatusBar(GetInputs(), w).release());
}

void AbstractPanelModern::ConstructVideo(std::pair<QRect, QRect> rects)
{
   auto video = ItemAs<PanelItemVideo>(item::Make(item::Kind::Video, GetInputs(), rects.first));
   // The item holds two rectangles, the normal one it was made with and the full one it grows to.
   video->SetFullGeometry(rects.second);
   // Grown and back: the active panel hears it (the attitude display hides
   // its aircraft symbol meanwhile).
   video->SetPanelNotify([this](unsigned int code) {
      // The active panel is looked up when the code arrives, not when the item is built, as
      // another panel may be showing by then. Without a window or an active panel this panel takes
      // the code itself. The callback captures this panel, so the panel must outlive the item.
      AbstractPanel* active = GetHost().window != nullptr ? GetHost().window->GetActivePanel() : nullptr;
      if (active != nullptr) {
         active->Notify(code);
      } else {
         Notify(code);
      }
   });
   // The item is built either way; the option decides only whether it starts visible. This needs a
   // host with a model.
   video->SetVisible(GetHost().model->GetOptions().tarvoPrivate.videoAtStart);
   m_video = video.get();
   AddItem(video.release());
}

void AbstractPanelModern::ConstructRecorder(const QRect& rect)
{
   if (GetHost().model->GetOptions().tarvoMisc.recorder != 0) {
      AddItem(item::MakeDataRecorder(GetInputs(), rect).release());
   }
}

void AbstractPanelModern::ConstructTest(const QRect& rect)
{
   if (GetHost().model->GetOptions().tarvoMisc.debugMode) {
      AddItem(item::Make(item::Kind::Test, GetInputs(), rect).release());
   }
}

void AbstractPanelModernMap::Draw(PainterGL* painter)
{
   Notify(11); // the map follows the aircraft before it is drawn
   AbstractPanelModern::Draw(painter);
}

std::vector<menu::MenuItemBase*> AbstractPanelModernMap::GetMenuItems()
{
   std::vector<menu::MenuItemBase*> rows = AbstractPanelModern::GetMenuItems();
   if (!IsEditMode()) {
      rows.push_back(MakeLayersMenuItem(GetHost().window).release());
   }
   return rows;
}

void AbstractPanelModernMap::ConstructScale(const AbstractItem& map)
{
   const QRect m = map.GetGeometry();
   // Centres a box of 120 by 40 pixels near the map's lower edge; QRect counts both corner points.
   // For a map from x 0 to 799, cx is 399 and the box runs from 339 to 458. The map must have been
   // laid out before this is called.
   const int cx = (m.left() + m.right()) / 2;
   const QRect rect(QPoint(cx - 60, m.bottom() - 80), QPoint(cx + 59, m.bottom() - 41));
   const auto* chart = dynamic_cast<const modern::ModernChart*>(&map);
   item::Inputs inputs = GetInputs();
   // The scale measures the map inside the group, not the group; it gets null when the item is not
   // a modern chart.
   inputs.map = chart != nullptr ? chart->GetMap() : nullptr;
   AddItem(MakeKindMakers(GetHost()).Make(item::Kind::DistanceScale, inputs, rect).release());
}

// Concrete panels --------------------------------------------------------------

namespace {

struct VideoRects
{
   float x, y, w, k;     // normal: k times b is the height fraction
   float fx, fy, fw, fk; // full
};

std::pair<QRect, QRect> MakeVideo(const AbstractItem& panel, const VideoRects& v)
{
   // Dividing the panel's ratio by 1.3 makes a height fraction equal to the width fraction come
   // out as a 1.3:1 picture. On 800 x 480, b is about 1.28: a width of 0.2 is 160 pixels and a
   // height of 0.2 * b is about 123.
   const float a = static_cast<float>(panel.GetWidth()) / static_cast<float>(panel.GetHeight());
   const float b = a / 1.3f;
   return {panel.GetLocalRectRel(v.x, v.y, v.w, v.k * b), panel.GetLocalRectRel(v.fx, v.fy, v.fw, v.fk * b)};
}

} // namespace

PanelModernEngineHor::PanelModernEngineHor(Variant v, QSize screen, PanelHost host)
   : AbstractPanelModern(v == Variant::WithStrip ? Role::ComboAhrs : Role::ModernAhrs, screen, std::move(host))
{
   ConstructHorizontal(MakeAttitudeCentre(v == Variant::WithStrip ? modern::Variant::Combo : modern::Variant::Full,
                                          0.5f, GetInputs(), GetHost()),
                       v);
   ConstructVideo(GetVideoRects(v));
   // The narrow form on panels up to 800 px wide.
   ConstructRecorder(GetWidth() <= 800 ? GetLocalRectRel(0.15f, 0.11f, 0.18f, 0.07f)
                                       : GetLocalRectRel(0.112f, 0.12f, 0.16f, 0.06f));
   ConstructTest(GetLocalRectRel(0.15f, 0.3f, 0.22f, 0.35f));
}

std::pair<QRect, QRect> PanelModernEngineHor::GetVideoRects(Variant v) const
{
   // Screens below 3:2 use the narrow rectangles; exactly 1.5 counts as wide. In each set the
   // first four numbers are the normal place and the last four the grown one.
   const bool narrow = static_cast<float>(GetWidth()) / static_cast<float>(GetHeight()) < 1.5f;
   VideoRects r{};
   if (v == Variant::WithStrip) {
      r = narrow ? VideoRects{0.15f, 0.42f, 0.28f, 0.28f, 0.12f, 0.067f, 0.66f, 0.66f}
                 : VideoRects{0.112f, 0.42f, 0.2f, 0.2f, 0.265f, 0.065f, 0.47f, 0.47f};
   } else {
      r = narrow ? VideoRects{0.15f, 0.62f, 0.28f, 0.28f, 0.1f, 0.1f, 0.75f, 0.75f}
                 : VideoRects{0.112f, 0.595f, 0.28f, 0.28f, 0.106f, 0.081f, 0.69f, 0.69f};
   }
   return MakeVideo(*this, r);
}

PanelModernEngineVer::PanelModernEngineVer(QSize screen, PanelHost host)
   : AbstractPanelModern(Role::ComboAhrs, screen, std::move(host))
{
   ConstructVertical(MakeAttitudeCentre(modern::Variant::Combo, 0.5f, GetInputs(), GetHost()));
   ConstructVideo(GetVideoRects());
   ConstructRecorder(GetLocalRectRel(0.112f, 0.12f, 0.16f, 0.06f));
   ConstructTest(GetLocalRectRel(0.112f, 0.3f, 0.22f, 0.35f));
}

std::pair<QRect, QRect> PanelModernEngineVer::GetVideoRects() const
{
   // One set serves every ratio here. Even grown, the picture ends at 0.09 + 0.5 = 0.59 of the
   // width, clear of the strip column that takes the last 0.275.
   return MakeVideo(*this, VideoRects{0.112f, 0.6f, 0.22f, 0.22f, 0.09f, 0.175f, 0.5f, 0.5f});
}

PanelModernMapEngineHor::PanelModernMapEngineHor(Variant v, QSize screen, PanelHost host)
   : AbstractPanelModernMap(v == Variant::WithStrip ? Role::ComboChart : Role::ModernChart, screen, std::move(host))
{
   auto centre = MakeChartCentre(v == Variant::WithStrip ? modern::Variant::Combo : modern::Variant::Full, GetInputs(),
                                 GetHost());
   // Moving the unique_ptr hands over ownership but leaves the object where it is, so this pointer
   // stays valid once the layout owns the group. The scale comes last because it needs the
   // geometry the layout gives the map.
   const AbstractItem* map = centre.get(); // the group: the map fills it
   ConstructHorizontal(std::move(centre), v);
   ConstructScale(*map);
}

PanelModernMapEngineVer::PanelModernMapEngineVer(QSize screen, PanelHost host)
   : AbstractPanelModernMap(Role::ComboChart, screen, std::move(host))
{
   auto centre = MakeChartCentre(modern::Variant::Combo, GetInputs(), GetHost());
   const AbstractItem* map = centre.get(); // the group: the map fills it
   ConstructVertical(std::move(centre));
   ConstructScale(*map);
}

// Stacks the parts in one column. Variant 0 has the attitude display, the chart and the strip; the
// others have the chart over the look-ahead profile, and of these only variant 2 adds a strip.
PanelModernPortrait::PanelModernPortrait(int variant, Role role, QSize screen, PanelHost host)
   : AbstractPanelModernMap(role, screen, std::move(host))
{
   const int w = GetWidth();
   auto column = std::make_unique<LayoutVertical>(LayoutVertical::Align::Centre);
   column->SetGeometry(GetLocalRect());
   // Holds the column by reference, so it must be called before the column is released into the
   // panel below.
   auto addStrip = [this, &column] {
      column->AddItem(new item::SpaceItem(5));
      auto strip = std::make_unique<LayoutHorizontal>(LayoutHorizontal::Align::Centre);
      SetStrip(strip.get());
      column->AddItem(strip.release());
      column->SetItemRelativeSize(*GetStrip(), 0.2f);
   };
   if (variant == 0) {
      auto ahrs = MakeAttitudeCentre(modern::Variant::Combo, 0.55f, GetInputs(), GetHost());
      AbstractItem* a = ahrs.get();
      column->AddItem(ahrs.release());
      column->SetStrechable(a);
      auto chart = MakeChartCentre(modern::Variant::ComboChart, GetInputs(), GetHost());
      AbstractItem* c = chart.get();
      column->AddItem(chart.release());
      // The chart takes 0.4 and the strip 0.2; the stretchable attitude display gets the rest, a
      // little under 0.4 after the 5 pixel gap.
      column->SetItemRelativeSize(*c, 0.4f);
      addStrip();
   } else {
      auto chart = MakeChartCentre(modern::Variant::Chart, GetInputs(), GetHost());
      modern::ModernChart* c = chart.get();
      column->AddItem(chart.release());
      column->SetItemStrechable(*c);
      // The look-ahead strip under the chart; one rectangle, so a touch
      // changes nothing. Without a map (no model) its frame stands there.
      item::Inputs inputs = GetInputs();
      // The profile is tied to the map of the chart above it, so the chart has to be made first.
      inputs.map = c->GetMap();
      column->AddItem(
         MakeKindMakers(GetHost()).Make(item::Kind::LookAheadProfile, inputs, QRect(0, 0, w, 230)).release());
      if (variant == 2) {
         addStrip();
      }
   }
   AddItem(column.release());
   // Sent after the column has joined the panel, so that the layout reaches it and its items.
   Notify(AbstractBoxLayout::NotifyLayout);
   AddItem(item::MakePortraitStatusBar(GetInputs(), w).release());
}

} // namespace panel
