/*
 * Converts a pen to and from its FlatBuffers table; the generated call takes width before style,
 * Pen the reverse.
 */
#include "options/OptionPen.h"

#include "OptionPen_generated.h"

namespace option::serialize {

flatbuffers::Offset<fbs::PenFB> MakePen(flatbuffers::FlatBufferBuilder& fbb, const Pen& pen)
{
   return fbs::CreatePenFB(fbb, pen.color, pen.width, pen.style);
}

Pen ParsePen(const fbs::PenFB& pen) noexcept
{
   return Pen{pen.color(), pen.style(), pen.width()};
}

} // namespace option::serialize
