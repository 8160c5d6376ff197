#pragma once

#include "panel/AbstractItem.h"

#include <QIcon>
#include <QImage>

#include <functional>
#include <string>
#include <vector>

namespace panel::option {

// One icon of the options page: its picture, its title and what it does.
class Icon
{
public:
   Icon(const QIcon& icon, std::string title, std::function<void()> action);

   // The picture enters the atlas by its content, so equal pictures share one id.
   void Prepare(PainterGL* painter);
   void Draw(PainterGL* painter, const QRect& r) const;
   void Run() const;

   const std::string& GetTitle() const noexcept { return m_title; }
   const QImage& GetImage() const noexcept { return m_image; }
   int GetAtlasId() const noexcept { return m_atlasId; }

private:
   QImage m_image;
   std::string m_title;
   std::function<void()> m_action;
   int m_atlasId = -1;
};

// The grid of icons: 3 rows of 5 in landscape, 5 rows of 3 in portrait,
// with the highlight on the current icon.
class PanelIcons : public AbstractItem
{
public:
   static constexpr int MarginX = 5;
   static constexpr int MarginY = 10;

   explicit PanelIcons(const QRect& geometry);

   void Draw(PainterGL* painter) override;
   bool OnTouch(const QPoint& p) override;
   bool OnTouchStart(const QPoint& p) override;
   bool OnPan(const QPoint& start, const QPoint& now) override;
   bool OnKnob(const QPoint& p, int steps) override;
   void PrepareDraw(PainterGL* painter) override;

   void SetIcons(std::vector<Icon>* icons) noexcept { m_icons = icons; }
   // Below 0 the last icon, past the end the first.
   void SetCurrent(int i);
   void HandleCurrent() const;
   QRect GetIconRect(unsigned int i) const;
   // The first icon whose rectangle holds the point (edges included), or -1.
   int FindIndex(const QPoint& p) const;

   int GetCurrent() const noexcept { return m_current; }
   int GetRows() const noexcept { return m_rows; }
   int GetColumns() const noexcept { return m_columns; }

private:
   std::vector<Icon>* m_icons = nullptr;
   int m_current = 0;
   int m_rows = 3;
   int m_columns = 5;
   int m_highlight = -1;
};

} // namespace panel::option
