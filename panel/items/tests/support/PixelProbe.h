#pragma once

// Instruments drawn into a real GL context (Mesa under Xvfb) and read back:
// a fixture per family of instruments sets up its cases as a table, draws
// each through the painter as a frame does, and probes colours at the
// places the instrument fixes.

#include "app/base/Pixmaps.h"
#include "gl/tests/support/GlContext.h"
#include "panel/AbstractItem.h"
#include "panel/Commons.h"
#include "panel/PainterGL.h"

#include <QColor>
#include <QImage>
#include <QMatrix4x4>
#include <QRect>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace itemtest {

// The colour classes a probe tells apart (the renderers blend, so exact
// values are not compared).
enum class Shade
{
   Empty, // the black background
   Red,
   White,
   Yellow,
   Green,
   Any, // anything but the background
};

inline bool Matches(const QColor& c, Shade shade)
{
   const int r = c.red();
   const int g = c.green();
   const int b = c.blue();
   switch (shade) {
   case Shade::Empty: return r < 8 && g < 8 && b < 8;
   case Shade::Red: return r > 180 && g < 80 && b < 80;
   case Shade::White: return r > 180 && g > 180 && b > 180;
   case Shade::Yellow: return r > 180 && g > 160 && b < 80;
   case Shade::Green: return r < 100 && g > 140 && b < 80;
   case Shade::Any: return r >= 8 || g >= 8 || b >= 8;
   }
   return false;
}

class PixelProbe : public testing::Test
{
protected:
   // The canvas; a family that needs more room sets it in its constructor.
   int Width = 200;
   int Height = 120;

   void SetUp() override
   {
      if (std::getenv("DISPLAY") == nullptr) {
         GTEST_SKIP() << "no X server (scripts/test starts one)";
      }
      panel::Commons::SetScreenSize(QSize(800, 600));                         // design pixels at scale 1
      pixmap::Pixmaps::SetFolder(QStringLiteral(TARVO_BINARY_DIR "/images")); // the build's own pictures
      m_gl = std::make_unique<gltest::GlContext>(Width, Height);
      ASSERT_TRUE(m_gl->IsValid());
      m_painter = std::make_unique<panel::PainterGL>(nullptr, QStringLiteral("images"));
      m_painter->SetScreenHeight(Height);
      m_projection.ortho(0, Width, 0, Height, -1, 1);
   }
   void TearDown() override
   {
      m_painter.reset();
      m_gl.reset();
   }

   // One frame of the item on an opaque black screen, rows from the top:
   // its batches and its local passes, as the main window draws it.
   QImage Draw(panel::AbstractItem& item)
   {
      m_gl->Gl()->glClearColor(0, 0, 0, 1);
      m_gl->Gl()->glClear(GL_COLOR_BUFFER_BIT);
      m_painter->Begin();
      item.Draw(m_painter.get());
      item.RenderLocal(m_painter.get(), panel::PainterGL::Local::BeforeGlobal);
      m_gl->Gl()->glViewport(0, 0, Width, Height);
      m_painter->RenderGlobal(m_projection);
      item.RenderLocal(m_painter.get(), panel::PainterGL::Local::AfterGlobal);
      m_gl->Gl()->glViewport(0, 0, Width, Height);
      return m_gl->Read().convertToFormat(QImage::Format_RGB32);
   }

   // How many pixels of rect (clipped to the image) the colour test takes.
   template <class Match>
   static int CountWhere(const QImage& image, const QRect& rect, Match match)
   {
      int n = 0;
      const QRect r = rect.intersected(image.rect());
      for (int y = r.top(); y <= r.bottom(); ++y) {
         for (int x = r.left(); x <= r.right(); ++x) {
            n += match(image.pixelColor(x, y)) ? 1 : 0;
         }
      }
      return n;
   }
   // How many pixels of rect (clipped to the image) have the shade.
   static int Count(const QImage& image, const QRect& rect, Shade shade)
   {
      return CountWhere(image, rect, [shade](const QColor& c) { return Matches(c, shade); });
   }

   panel::PainterGL& Painter() { return *m_painter; }

   // The texts one frame of the item writes, in the order it writes them.
   std::vector<std::string> Texts(panel::AbstractItem& item)
   {
      std::vector<std::string> texts;
      for (const panel::PainterGL::LoggedText& t : LoggedTexts(item)) {
         texts.push_back(t.text);
      }
      return texts;
   }
   std::vector<panel::PainterGL::LoggedText> LoggedTexts(panel::AbstractItem& item)
   {
      std::vector<panel::PainterGL::LoggedText> log;
      m_painter->SetTextLog(&log);
      Draw(item);
      m_painter->SetTextLog(nullptr);
      return log;
   }

private:
   std::unique_ptr<gltest::GlContext> m_gl;
   std::unique_ptr<panel::PainterGL> m_painter;
   QMatrix4x4 m_projection;
};

} // namespace itemtest
