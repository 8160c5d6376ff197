#pragma once

#include "ui/tests/support/Xvfb.h"

#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay; // Xlib's Display

// The X server side of a walk through the display: an Xvfb of the walk's
// own with no window manager (so the server alone decides focus and
// stacking, as on the board), keys and pointer sent through the XTest
// extension, and the server's focus and stacking read back.
namespace walktest {

// An Xvfb on a free display number; empty Name() when it did not start.
using Xvfb = uitest::Xvfb;

// A client of that server of its own: what a pilot's hand does, and what
// the server says about focus and windows.
class XClient
{
public:
   explicit XClient(const std::string& display);
   ~XClient();
   XClient(const XClient&) = delete;
   XClient& operator=(const XClient&) = delete;

   bool IsOpen() const noexcept { return m_display != nullptr; }
   // Whether the server offers XTest.
   bool HasXTest() const noexcept { return m_xtest; }
   // The major opcode of the X input extension (its events to the display
   // carry it), -1 without it.
   int InputOpcode() const noexcept { return m_inputOpcode; }

   // A key pressed and released (an X key symbol, e.g. XK_Return).
   void Key(unsigned long keysym);
   // A key in its parts: pressed and held, then released. A key held
   // longer than the server's repeat delay repeats unless auto-repeat is
   // off.
   void KeyDown(unsigned long keysym);
   void KeyUp(unsigned long keysym);
   // The server's key auto-repeat, for every client of it (a walk's own
   // server: nobody else is on it).
   void SetAutoRepeat(bool on);
   // A tap: the pointer moved to the screen point, the left button pressed
   // and released there.
   void Tap(int x, int y);

   // The window that has the keyboard focus (0 for none, 1 for the
   // pointer root).
   unsigned long Focus();
   // The mapped top-level windows, bottom to top.
   std::vector<unsigned long> MappedStack();
   unsigned long Root() const noexcept { return m_root; }

   // What the screen shows in a rectangle of it, as the server holds it:
   // 0xRRGGBB row by row; empty when the rectangle leaves the screen.
   struct Picture
   {
      int x = 0;
      int y = 0;
      int width = 0;
      int height = 0;
      std::vector<std::uint32_t> pixels;

      bool IsEmpty() const noexcept { return pixels.empty(); }
      // The pixel at a screen point inside the rectangle.
      std::uint32_t At(int screenX, int screenY) const
      {
         return pixels[static_cast<std::size_t>((screenY - y) * width + (screenX - x))];
      }
   };
   Picture Grab(int x, int y, int width, int height);

   // A touch in its parts: the finger down at a screen point, moved to
   // another, and lifted (where it last was).
   void Press(int x, int y);
   void Move(int x, int y);
   void Release();

private:
   void Sync();

   ::_XDisplay* m_display = nullptr;
   unsigned long m_root = 0;
   bool m_xtest = false;
   int m_inputOpcode = -1;
};

} // namespace walktest
