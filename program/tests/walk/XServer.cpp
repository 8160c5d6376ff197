#include "program/tests/walk/XServer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace walktest {

Xvfb::Xvfb(int width, int height)
{
   int fds[2];
   if (::pipe(fds) != 0) {
      return;
   }
   const std::string fd = std::to_string(fds[1]);
   const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
   m_pid = ::fork();
   if (m_pid == 0) {
      ::close(fds[0]);
      const int null = ::open("/dev/null", O_WRONLY);
      if (null >= 0) {
         ::dup2(null, 1);
         ::dup2(null, 2);
      }
      // -noreset: a client arriving while the last one leaves must not
      // meet a server resetting.
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
      ::_exit(127);
   }
   ::close(fds[1]);
   if (m_pid < 0) {
      ::close(fds[0]);
      return;
   }
   // The server writes its display number once it listens.
   std::string number;
   pollfd p{fds[0], POLLIN, 0};
   while (::poll(&p, 1, 30000) > 0) {
      char c = 0;
      const ssize_t n = ::read(fds[0], &c, 1);
      if (n <= 0 || c == '\n') {
         break;
      }
      number += c;
   }
   ::close(fds[0]);
   if (!number.empty()) {
      m_name = ":" + number;
   }
}

Xvfb::~Xvfb()
{
   if (m_pid > 0) {
      ::kill(m_pid, SIGTERM);
      int status = 0;
      while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
      }
   }
}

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
