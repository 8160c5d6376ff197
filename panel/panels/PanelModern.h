#pragma once

#include "panel/BoxLayout.h"
#include "panel/items/utils/ParIndTit.h"
#include "panel/panels/AbstractEditablePanel.h"

#include <string>
#include <utility>

namespace panel {

class PanelItemVideo;

// Whether the default strip of an engine of that type (the type the engine
// unit last reported) holds the engine status item.
bool IsEcuEngine(std::int32_t engineType) noexcept;

// The modern flight display: a centre group (attitude or map) with the
// engine strip beside it (a column on the right) or below it (a row), and
// the top status bar. The strip is built from the stored layout text of
// its kind, shared by the panels with the same kind, or from the default;
// the pilot edits it in edit mode (the strip editor).
class AbstractPanelModern : public AbstractEditablePanel
{
public:
   enum class Variant
   {
      WithoutStrip = 0,
      WithStrip = 1,
   };

   AbstractPanelModern(Role role, QSize screen, PanelHost host);

   void PrepareDraw(PainterGL* painter) override;
   void Draw(PainterGL* painter) override;
   bool OnLongTouch(const QPoint& p) override;
   std::vector<menu::MenuItemBase*> GetMenuItems() override;
   void SaveEditable() override;
   void FillEditable() override;
   void ClearEditable() override;
   // 0 column, 1 row, 2 portrait.
   virtual int GetEngineLayout() const;

   AbstractBoxLayout* GetStrip() const noexcept { return m_strip; }
   bool IsCustomStrip() const noexcept { return m_customStrip; }
   std::uint32_t GetStripKey() const;
   // The camera picture; null on the panels without one.
   PanelItemVideo* GetVideo() const noexcept { return m_video; }

   // The strip editor.
   AbstractItemGroupEdit::Callback GetGroupCallback();
   void ConfigEngine(AbstractBoxLayout* layout, AbstractItem* item);
   bool IsEditable(const AbstractItem* item) const;
   void OnInsert(AbstractBoxLayout* layout, const AbstractItem* before);
   void OnAppend(AbstractBoxLayout* layout, AbstractItem*) { OnInsert(layout, nullptr); }
   void OnAppendToGroup(AbstractBoxLayout*, AbstractItem* group);
   void OnDelete(AbstractBoxLayout* layout, AbstractItem* item);
   void OnEdit(AbstractBoxLayout* layout, AbstractItem* item);
   void HandleEditSingleParam(AbstractBoxLayout* layout, AbstractItem* item);
   void HandleEditDualParam(AbstractBoxLayout* layout, AbstractItem* item);
   void OnEditGroupSize(AbstractBoxLayout* layout, AbstractItem* group);
   void OnEditGroup(AbstractBoxLayout* layout, AbstractItem* group);
   QString SelectItemTag(int depth, AbstractBoxLayout::Orientation orientation) const;
   // A strip item's reference to the parameter of a picked id.
   item::utils::ParIndTit Reference(unsigned id) const;

   using AbstractEditablePanel::OnEdit;

protected:
   void ConstructVertical(std::unique_ptr<AbstractItem> centre);
   void ConstructHorizontal(std::unique_ptr<AbstractItem> centre, Variant v);
   void ConstructVideo(std::pair<QRect, QRect> rects);
   void ConstructRecorder(const QRect& rect);
   void ConstructTest(const QRect& rect);
   void SetStrip(AbstractBoxLayout* strip);
   // The stored or default strip, the flag, the layout.
   void BuildStrip();

private:
   // Whether the engine type lets the default strip show the engine status.
   bool HasEngineStatusType() const;
   // The default strip of the panel's arrangement and size.
   std::string ComposeDefaultStrip(bool engineStatus) const;

   AbstractBoxLayout* m_strip = nullptr;
   PanelItemVideo* m_video = nullptr;
   bool m_customStrip = false;
   bool m_stripEngineStatus = false; // what the default strip was built with
};

class AbstractPanelModernMap : public AbstractPanelModern
{
public:
   using AbstractPanelModern::AbstractPanelModern;
   void Draw(PainterGL* painter) override;
   std::vector<menu::MenuItemBase*> GetMenuItems() override;

protected:
   void ConstructScale(const AbstractItem& map);
};

class PanelModernEngineHor : public AbstractPanelModern
{
public:
   PanelModernEngineHor(Variant v, QSize screen, PanelHost host);
   int GetEngineLayout() const override { return 1; }

   // The video item's normal and full-screen rectangles.
   std::pair<QRect, QRect> GetVideoRects(Variant v) const;
};

class PanelModernEngineVer : public AbstractPanelModern
{
public:
   PanelModernEngineVer(QSize screen, PanelHost host);
   int GetEngineLayout() const override { return 0; }

   // The video item's normal and full-screen rectangles.
   std::pair<QRect, QRect> GetVideoRects() const;
};

class PanelModernMapEngineHor : public AbstractPanelModernMap
{
public:
   PanelModernMapEngineHor(Variant v, QSize screen, PanelHost host);
   int GetEngineLayout() const override { return 1; }
};

class PanelModernMapEngineVer : public AbstractPanelModernMap
{
public:
   PanelModernMapEngineVer(QSize screen, PanelHost host);
   int GetEngineLayout() const override { return 0; }
};

class PanelModernPortrait : public AbstractPanelModernMap
{
public:
   // 0 attitude with map and strip, 1 map with profile, 2 map with profile
   // and strip.
   PanelModernPortrait(int variant, Role role, QSize screen, PanelHost host);
   int GetEngineLayout() const override { return 2; }
};

} // namespace panel
