// One-time allocations of the libraries under the widgets that LeakSanitizer
// reports at exit: fontconfig's cache, the kinetic-scrolling gesture
// recognizer Qt registers on the first QScroller::grabGesture, and the touch
// device of the test functions. None of them grows with our code.
extern "C" const char* __lsan_default_suppressions()
{
   return "leak:libfontconfig\n"
          "leak:QScroller::grabGesture\n"
          "leak:QTest::createTouchDevice\n";
}
