#pragma once

#include "app/AbstractVideo.h"

#include <QImage>
#include <QSize>

namespace core {

// The stand-in for the camera off the board: a fixed picture of colour bars
// in a 2-D texture, laid out as a capture frame is (the picture in the upper
// half, which is what the video item shows).
class VideoTestPattern : public AbstractVideo
{
public:
   explicit VideoTestPattern(QSize size = QSize(720, 576));
   ~VideoTestPattern() override;
   VideoTestPattern(const VideoTestPattern&) = delete;
   VideoTestPattern& operator=(const VideoTestPattern&) = delete;

   bool InitGL() override;
   void Render() override;
   bool IsExternalTexture() const override { return false; }

   // The frame: eight vertical bars over the upper half (white, yellow,
   // cyan, green, magenta, red, blue, black), black below.
   static QImage MakeFrame(QSize size);
   static QColor GetBarColour(int bar);

private:
   QSize m_size;
   unsigned int m_texture = 0;
};

} // namespace core
