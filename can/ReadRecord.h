#pragma once

#include "can/Id.h"

#include <vector>

namespace can {

// The value keys read on one thread while a record is open: what a frame
// showed, so that only a change of those values asks for the next one.
// Readers note their keys through Note, which does nothing on a thread
// without an open record. Records nest: the innermost one takes the notes.
class ReadRecord
{
public:
   ReadRecord();
   ~ReadRecord();
   ReadRecord(const ReadRecord&) = delete;
   ReadRecord& operator=(const ReadRecord&) = delete;

   static void Note(ValueKey key) noexcept;
   // The keys noted so far, sorted and each once; the record starts empty.
   std::vector<ValueKey> Take();

private:
   std::vector<ValueKey> m_keys;
   ReadRecord* m_outer;
};

} // namespace can
