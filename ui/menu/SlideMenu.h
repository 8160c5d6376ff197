#pragma once

#include <QWidget>

#include <functional>

class QTimeLine;
class QTreeWidgetItem;

namespace vazu {
class ModelVisible;
}

namespace menu {

class MenuItemBase;
class TreeMenu;

// A menu that slides up from the bottom edge of the main window (its parent)
// over the panels, refilled each time it shows, hidden as soon as a row is
// chosen, cancel is pressed or the list loses the focus.
class SlideMenu : public QWidget
{
   Q_OBJECT

public:
   static constexpr int SlideMs = 200;

   SlideMenu(int x, QWidget* parent);
   ~SlideMenu() override;

   TreeMenu* GetTree() const noexcept { return m_tree; }
   QTimeLine* GetTimeLine() const noexcept { return m_timeLine; }
   int GetLastIndex() const noexcept { return m_lastIndex; }

   virtual void Fill(TreeMenu* tree) const = 0;
   // A row whose content came after the menu showed: put before `before`
   // (at the end for null); the menu grows upwards to hold it.
   void InsertRow(MenuItemBase* row, QTreeWidgetItem* before);

public Q_SLOTS:
   void Show();
   void Hide();
   void OnTimeline(int frame);
   void OnTimelineFinished();

private:
   int WindowHeight() const;
   // Gives the keyboard focus back to the window when the menu holds it.
   void HandFocusBack();
   // Tells the input road what changed under the finger.
   void NoteChange();

   TreeMenu* m_tree;
   QTimeLine* m_timeLine;
   int m_x;
   int m_lastIndex = -1;
};

// The rows of the active panel; the main window fills them.
class ApplicationMenu : public SlideMenu
{
   Q_OBJECT

public:
   using SlideMenu::SlideMenu;

   void Fill(TreeMenu* tree) const override;

   std::function<void(TreeMenu*)> fill;
};

// Disconnect or level, the track bug, the altitude bug, LNAV and the
// vertical-speed bug.
class MenuAutopilot : public SlideMenu
{
public:
   MenuAutopilot(int x, QWidget* parent, vazu::ModelVisible& model);

   void Fill(TreeMenu* tree) const override;

   // The altitude-bug and vertical-speed-bug rows of the application's
   // quick editors; skipped while not installed.
   std::function<MenuItemBase*()> makeAltitudeRow;
   std::function<MenuItemBase*()> makeVerticalSpeedRow;

private:
   vazu::ModelVisible& m_model;
};

} // namespace menu
