#include "panel/AbstractItem.h"

#include "foundation/log/Log.h"
#include "foundation/time/MonotonicClock.h"

#include <QtGlobal>

#include <algorithm>

namespace panel {

AbstractItem::AbstractItem(const QString& name, const QRect& geometry) : m_name(name), m_geometry(geometry) {}

AbstractItem::~AbstractItem()
{
   TARVO_DEBUG(panel, "AbstractItem::Delete {}", m_name.toStdString());
}

void AbstractItem::RenderLocal(PainterGL*, PainterGL::Local) {}
void AbstractItem::Notify(unsigned int) {}
bool AbstractItem::OnTouch(const QPoint&)
{
   return false;
}
bool AbstractItem::OnTouchStart(const QPoint&)
{
   return false;
}
bool AbstractItem::OnLongTouch(const QPoint&)
{
   return false;
}
bool AbstractItem::OnPinch(const QPoint&, float)
{
   return false;
}
bool AbstractItem::OnPan(const QPoint&, const QPoint&)
{
   return false;
}
bool AbstractItem::OnKnob(const QPoint&, int)
{
   return false;
}
bool AbstractItem::OnOk()
{
   return false;
}
bool AbstractItem::OnCancel()
{
   return false;
}
void AbstractItem::Initialize(PainterGL*) {}

int AbstractItem::SuggestWidth(int height) const
{
   const float ratio = GetAspectRatio();
   if (ratio > 0) {
      return std::max(qRound(static_cast<float>(height) * ratio), m_minWidth);
   }
   return m_geometry.width();
}

int AbstractItem::SuggestHeight(int width) const
{
   const float ratio = GetAspectRatio();
   if (ratio > 0) {
      return std::max(qRound(static_cast<float>(width) / ratio), m_minHeight);
   }
   return m_geometry.height();
}

QRect AbstractItem::GetLocalRectRel(float fx, float fy, float fw, float fh) const
{
   const auto w = static_cast<float>(m_geometry.width());
   const auto h = static_cast<float>(m_geometry.height());
   return {qRound(w * fx), qRound(h * fy), qRound(w * fw), qRound(h * fh)};
}

std::unique_ptr<AbstractItem::Animation> AbstractItem::StartAnimation()
{
   auto a = std::make_unique<Animation>();
   a->start = common::GetTime();
   return a;
}

float AbstractItem::GetProgress(const Animation& a)
{
   return static_cast<float>(common::MsSince(a.start, common::GetTime())) / static_cast<float>(a.duration);
}

void AbstractItem::Move(const QPoint& topLeft, bool animate)
{
   if (!animate) {
      m_geometry.moveTopLeft(topLeft);
      return;
   }
   if (topLeft == m_geometry.topLeft()) {
      return;
   }
   m_moveTarget = topLeft;
   m_moveStart = m_geometry.topLeft();
   if (!m_moveAnimation) {
      m_moveAnimation = StartAnimation();
   }
}

void AbstractItem::Resize(const QRect& target)
{
   // Heading there already: the running animation continues.
   if (target == m_geometry || (m_resizeAnimation && target == m_resizeTarget)) {
      return;
   }
   m_resizeTarget = target;
   m_resizeStart = m_geometry;
   if (!m_resizeAnimation) {
      m_resizeAnimation = StartAnimation();
   }
}

void AbstractItem::StepMove()
{
   const QPoint d = m_moveTarget - m_moveStart;
   if (d.isNull()) {
      m_moveAnimation.reset();
      return;
   }
   const float t = GetProgress(*m_moveAnimation);
   if (t < 1) {
      m_geometry.moveTopLeft(m_moveStart
                             + QPoint(qRound(static_cast<float>(d.x()) * t), qRound(static_cast<float>(d.y()) * t)));
   } else {
      m_geometry.moveTopLeft(m_moveTarget);
      m_moveAnimation.reset();
   }
}

void AbstractItem::StepResize()
{
   const QPoint d = m_resizeTarget.topLeft() - m_resizeStart.topLeft();
   const int dw = m_resizeTarget.width() - m_resizeStart.width();
   const int dh = m_resizeTarget.height() - m_resizeStart.height();
   if (d.isNull() && dw == 0 && dh == 0) {
      m_resizeAnimation.reset();
      return;
   }
   const float t = GetProgress(*m_resizeAnimation);
   if (t < 1) {
      const QPoint topLeft = m_resizeStart.topLeft()
                           + QPoint(qRound(static_cast<float>(d.x()) * t), qRound(static_cast<float>(d.y()) * t));
      const double td = t;
      const QSize size = m_resizeStart.size() + QSize(qRound(dw * td), qRound(dh * td));
      m_geometry = QRect(topLeft, size);
   } else {
      m_geometry = m_resizeTarget;
      m_resizeAnimation.reset();
   }
}

void AbstractItem::Draw(PainterGL* painter)
{
   if (m_needsInitialize) {
      Initialize(painter);
      m_needsInitialize = false;
   }
   if (m_needsPrepare) {
      PrepareDraw(painter);
      m_needsPrepare = false;
   }
   if (m_moveAnimation) {
      StepMove();
   }
   if (m_resizeAnimation) {
      StepResize();
   }
}

} // namespace panel
