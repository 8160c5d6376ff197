#pragma once

#include <cstdint>
#include <memory>

namespace core {

// The camera picture as the video item draws it: the board's V4L2 capture
// (core::Video) or, off the board without a capture device, a test picture
// (core::VideoTestPattern). GUI/GL thread only.
class AbstractVideo
{
public:
   virtual ~AbstractVideo() = default;

   // Once per GL context, with it current.
   virtual bool InitGL() = 0;
   // The newest frame, if any, bound to the active texture unit.
   virtual void Render() = 0;
   // Whether Render binds an external (EGL image) texture; else a 2-D one.
   virtual bool IsExternalTexture() const = 0;
};

// The capture when its device exists or on the board (no TARVO_ROOT); the
// test picture otherwise. videoInput: 1 NTSC, 2 PAL.
std::unique_ptr<AbstractVideo> MakeVideo(std::uint8_t videoInput);

} // namespace core
