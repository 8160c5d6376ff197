#include "program/tests/walk/XServer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <string>

namespace walktest {

XClient::XClient(const std::string& display)
{
   m_display = XOpenDisplay(display.c_str());
   if (m_display == nullptr) {
      return;
   }
   m_root = DefaultRootWindow(m_display);
   int event = 0;
   int error = 0;
   int major = 0;
   int minor = 0;
   m_xtest = XTestQueryExtension(m_display, &event, &error, &major, &minor) != 0;
   int opcode = 0;
   if (XQueryExtension(m_display, "XInputExtension", &opcode, &event, &error) != 0) {
      m_inputOpcode = opcode;
   }
}

XClient::~XClient()
{
   if (m_display != nullptr) {
      XCloseDisplay(m_display);
   }
}

void XClient::Sync()
{
   XSync(m_display, False);
}

// A press comes a millisecond after what went before it, as from a hand: a
// release and a press of one key with one stamp is what X makes of a key
// held (its repeat), and the display takes it so.
constexpr unsigned long PressDelayMs = 1;

void XClient::Key(unsigned long keysym)
{
   const KeyCode code = XKeysymToKeycode(m_display, keysym);
   XTestFakeKeyEvent(m_display, code, True, PressDelayMs);
   XTestFakeKeyEvent(m_display, code, False, CurrentTime);
   Sync();
}

void XClient::KeyDown(unsigned long keysym)
{
   XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, keysym), True, PressDelayMs);
   Sync();
}

void XClient::KeyUp(unsigned long keysym)
{
   XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, keysym), False, CurrentTime);
   Sync();
}

void XClient::SetAutoRepeat(bool on)
{
   if (on) {
      XAutoRepeatOn(m_display);
   } else {
      XAutoRepeatOff(m_display);
   }
   Sync();
}

void XClient::Tap(int x, int y)
{
   Press(x, y);
   Release();
}

unsigned long XClient::Focus()
{
   Window focus = 0;
   int revert = 0;
   XGetInputFocus(m_display, &focus, &revert);
   return focus;
}

namespace {

// A window of another client may go between the tree and its attributes:
// that is no error of the walk (Xlib's own handler would end the program).
int IgnoreWindowGone(Display*, XErrorEvent* error)
{
   return error->error_code == BadWindow ? 0 : 1;
}

} // namespace

std::vector<unsigned long> XClient::MappedStack()
{
   std::vector<unsigned long> mapped;
   Window root = 0;
   Window parent = 0;
   Window* children = nullptr;
   unsigned int count = 0;
   if (XQueryTree(m_display, m_root, &root, &parent, &children, &count) == 0) {
      return mapped;
   }
   XSync(m_display, False);
   const XErrorHandler before = XSetErrorHandler(IgnoreWindowGone);
   struct Restore
   {
      Display* display;
      XErrorHandler before;
      ~Restore()
      {
         XSync(display, False);
         XSetErrorHandler(before);
      }
   } restore{m_display, before};
   for (unsigned int i = 0; i < count; ++i) { // bottom to top
      XWindowAttributes a;
      if (XGetWindowAttributes(m_display, children[i], &a) != 0 && a.map_state == IsViewable) {
         mapped.push_back(children[i]);
      }
   }
   if (children != nullptr) {
      XFree(children);
   }
   return mapped;
}

XClient::Picture XClient::Grab(int x, int y, int width, int height)
{
   Picture picture;
   XWindowAttributes root;
   if (width <= 0 || height <= 0 || x < 0 || y < 0 || XGetWindowAttributes(m_display, m_root, &root) == 0
       || x + width > root.width || y + height > root.height) {
      return picture;
   }
   // The root window's contents are what every mapped window shows there.
   XImage* image = XGetImage(m_display, m_root, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                             AllPlanes, ZPixmap);
   if (image == nullptr) {
      return picture;
   }
   picture.x = x;
   picture.y = y;
   picture.width = width;
   picture.height = height;
   picture.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
   for (int row = 0; row < height; ++row) {
      for (int column = 0; column < width; ++column) {
         picture.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, column, row) & 0xFFFFFF));
      }
   }
   XDestroyImage(image);
   return picture;
}

void XClient::Press(int x, int y)
{
   XTestFakeMotionEvent(m_display, 0, x, y, CurrentTime);
   XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
   Sync();
}

void XClient::Move(int x, int y)
{
   XTestFakeMotionEvent(m_display, 0, x, y, CurrentTime);
   Sync();
}

void XClient::Release()
{
   XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
   Sync();
}

} // namespace walktest
