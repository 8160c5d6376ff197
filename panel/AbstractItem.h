#pragma once

#include "panel/PainterGL.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>

namespace panel {

// A rectangle of the screen that draws itself through the painter, takes
// touch and knob input, and moves or resizes itself over a short animation.
// Geometry is in the parent's coordinates; drawing in local ones whose
// origin is the geometry's top left.
class AbstractItem
{
public:
   static constexpr std::uint32_t AnimationMs = 210;
   // Notify: the finger left the screen, or its touch was ended under it.
   static constexpr unsigned int NotifyTouchEnded = 13;

   AbstractItem(const QString& name, const QRect& geometry);
   virtual ~AbstractItem();
   AbstractItem(const AbstractItem&) = delete;
   AbstractItem& operator=(const AbstractItem&) = delete;

   // The frame step: Initialize and PrepareDraw when due, then the pending
   // animations. Derived items call it first, then add their primitives.
   virtual void Draw(PainterGL* painter);
   // Raw GL before (0) and after (1) the batched render of the frame.
   virtual void RenderLocal(PainterGL* painter, PainterGL::Local local);
   virtual void Notify(unsigned int code);
   // Input in local coordinates; true when consumed.
   virtual bool OnTouch(const QPoint& p);
   virtual bool OnTouchStart(const QPoint& p);
   virtual bool OnLongTouch(const QPoint& p);
   virtual bool OnPinch(const QPoint& p, float scale);
   virtual bool OnPan(const QPoint& start, const QPoint& now);
   virtual bool OnKnob(const QPoint& p, int steps);
   virtual bool OnOk();
   virtual bool OnCancel();
   virtual void SetVisible(bool visible) { m_visible = visible; }
   virtual bool IsVisible() const { return m_visible; }
   // The next Draw prepares the item again (its atlas images are stale).
   virtual void Unprepare() { m_needsPrepare = true; }
   virtual int SuggestWidth(int height) const;
   virtual int SuggestHeight(int width) const;
   virtual float GetAspectRatio() const { return m_aspectRatio; }
   // Whether the screen needs the next frame though no value changed: a
   // move or resize under way, an easing camera.
   virtual bool NeedsFrame() const { return IsMoving() || IsResizing(); }
   // Once, at the first Draw.
   virtual void Initialize(PainterGL* painter);
   // At the first Draw and the first after every Unprepare.
   virtual void PrepareDraw(PainterGL* painter) = 0;

   // Without animation at once; with it over AnimationMs of frames. A
   // re-target keeps the running clock.
   void Move(const QPoint& topLeft, bool animate);
   void Resize(const QRect& target);
   QRect GetLocalRectRel(float fx, float fy, float fw, float fh) const;

   const QRect& GetGeometry() const noexcept { return m_geometry; }
   void SetGeometry(const QRect& geometry) noexcept { m_geometry = geometry; }
   QSize GetSize() const noexcept { return m_geometry.size(); }
   int GetWidth() const noexcept { return m_geometry.width(); }
   int GetHeight() const noexcept { return m_geometry.height(); }
   QRect GetLocalRect() const noexcept { return {QPoint(0, 0), m_geometry.size()}; }
   const QString& GetName() const noexcept { return m_name; }
   void SetName(const QString& name) { m_name = name; }
   void SetAspectRatio(float ratio) noexcept { m_aspectRatio = ratio; }
   bool IsEditable() const noexcept { return m_editable; }
   void SetEditable(bool editable) noexcept { m_editable = editable; }
   int GetMinimumWidth() const noexcept { return m_minWidth; }
   int GetMinimumHeight() const noexcept { return m_minHeight; }
   void SetMinimumSize(int width, int height) noexcept
   {
      m_minWidth = width;
      m_minHeight = height;
   }
   bool IsMoving() const noexcept { return m_moveAnimation != nullptr; }
   bool IsResizing() const noexcept { return m_resizeAnimation != nullptr; }

private:
   struct Animation
   {
      std::uint32_t start = 0; // monotonic ms
      std::uint32_t duration = AnimationMs;
   };

   static std::unique_ptr<Animation> StartAnimation();
   // Time of the animation as a fraction of its duration.
   static float GetProgress(const Animation& a);
   void StepMove();
   void StepResize();

   float m_aspectRatio = -1;
   bool m_editable = false;
   int m_minWidth = -1;
   int m_minHeight = -1;
   bool m_visible = true;
   QString m_name;
   QRect m_geometry;
   bool m_needsInitialize = true;
   bool m_needsPrepare = true;
   QPoint m_moveStart;
   QPoint m_moveTarget;
   std::unique_ptr<Animation> m_moveAnimation;
   QRect m_resizeTarget;
   QRect m_resizeStart;
   std::unique_ptr<Animation> m_resizeAnimation;
};

} // namespace panel
