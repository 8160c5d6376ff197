/*
 * Decides which sensor models can be chosen for a function on a given kind of input. GetSensors
 * starts with "None", finds the first branch whose functions include the requested one, and
 * appends that branch's models, often varying them by input kind. The shared blocks for
 * temperature and pressure are appended whole, and the order of appending is the order of the
 * result. A function or kind that no branch covers leaves "None" alone.
 */
#include "options/rilo/RiloChannel.h"

#include <initializer_list>

// The tables below are laid out by hand, row by row as they are read.
// clang-format off

namespace rilo {

namespace {

using Sensors = std::vector<SensorType>;

// A braced list of numbers picks this overload, as its elements need no conversion; a ready vector
// picks the other.
void Add(Sensors& to, std::initializer_list<int> sensors)
{
   for (const int s : sensors) {
      to.push_back(static_cast<SensorType>(s));
   }
}

void Add(Sensors& to, const Sensors& sensors)
{
   to.insert(to.end(), sensors.begin(), sensors.end());
}

bool InRange(int f, int low, int high) noexcept
{
   return f >= low && f <= high;
}

bool IsSensorIn(int f, std::initializer_list<int> list) noexcept
{
   for (const int v : list) {
      if (v == f) {
         return true;
      }
   }
   return false;
}

// Position senders (functions 900 to 911) on an input of the kind.
void AddPosition(Sensors& to, int type)
{
   const Sensors v = Channels::GetVoltagePressureSensors();
   switch (type) {
   case 2: Add(to, {801, 802, 803, 2302, 2303}); break;
   case 3: Add(to, v); Add(to, {2000, 1621}); break;
   case 4: Add(to, {2300}); break;
   case 5: Add(to, v); Add(to, {1620, 2000, 1621}); break;
   case 6: Add(to, v); Add(to, {2000, 1621, 801, 805, 802, 803}); break;
   case 7: Add(to, v); Add(to, {1620, 2000, 1621, 801, 805, 802, 803}); break;
   default: Add(to, v); break;
   }
}

} // namespace

std::vector<SensorType> Channels::GetStdTempSensors()
{
   // The K and J types, 100 and 101, are left out because the callers that want them add them in
   // different orders.
   Sensors s;
   Add(s, {402, 420, 401, 200, 201, 210, 500, 530, 533, 534, 531, 532, 525, 540, 541, 2001, 2005, 520, 400, 403, 560,
           561});
   return s;
}

std::vector<SensorType> Channels::GetVoltagePressureSensors()
{
   Sensors s;
   Add(s, {1600, 1601, 1602});
   return s;
}

std::vector<SensorType> Channels::GetVDOPressureSensors()
{
   Sensors s;
   Add(s, {1300, 1302, 1301});
   return s;
}

std::vector<SensorType> Channels::GetSensors(FunctionType function, LogicalType logicalType)
{
   const int f = static_cast<int>(function);
   const int type = static_cast<int>(logicalType);
   Sensors s{SensorNone};
   const Sensors t = GetStdTempSensors();
   const Sensors v = GetVoltagePressureSensors();
   const Sensors r = GetVDOPressureSensors();

   // The branches are tried from the top and the first match wins, so a new range must not overlap
   // an earlier one.
   if (InRange(f, 100, 111)) {
      Add(s, {100, 101});
   } else if (InRange(f, 200, 211)) {
      Add(s, t);
      Add(s, {101, 100});
   } else if (IsSensorIn(f, {300, 301, 315, 316, 330, 331}) || InRange(f, 303, 311) || InRange(f, 810, 813)) {
      Add(s, t);
      Add(s, {100, 101, 551, 553, 550, 552});
   } else if (IsSensorIn(f, {302, 312, 317})) {
      Add(s, t);
   } else if (IsSensorIn(f, {400, 401, 403, 404, 405, 410, 411, 413, 414, 415, 440, 441})) {
      // Oil pressure (400) on a grounded input (3) gives 1, 1600, 1601, 1602, 1621. On a resistor
      // input (5) 1620 and 1466 come before the voltage models. Kinds 1, 4, 8 and 9 add nothing.
      if (type == 2) {
         Add(s, r);
      } else if (type == 3 || type == 6) {
         Add(s, v);
         Add(s, {1621});
      } else if (type == 5 || type == 7) {
         Add(s, {1620, 1466});
         Add(s, v);
         Add(s, {1621});
      }
   } else if (IsSensorIn(f, {402, 412, 430})) {
      if (type == 2) {
         // These four are for the floating input only; every other kind, digital ones included,
         // gets the second list.
         Add(s, {1480, 1481, 1482, 1495});
      } else {
         Add(s, {1500, 1510, 1501, 1520});
      }
   } else if (IsSensorIn(f, {420, 421, 800, 801}) || InRange(f, 820, 823)) {
      if (type == 2) {
         Add(s, r);
      } else if (type == 3 || type == 6) {
         Add(s, v);
         Add(s, {1621});
      } else if (type == 5 || type == 7) {
         // Unlike the engine pressures above, this offers neither 1466 nor 1621, and 1620 comes
         // last.
         Add(s, v);
         Add(s, {1620});
      }
   } else if (IsSensorIn(f, {500, 501})) {
      Add(s, {2256, 2257, 2258, 2200, 2201, 2220, 2221, 2250});
   } else if (InRange(f, 600, 603) || InRange(f, 610, 617)) {
      // Eight cell voltages are accepted here, 610 to 617, though the catalogue group offers only
      // the first four.
      if (type == 2) {
         Add(s, {2302, 2303});
      } else if (type == 4) {
         Add(s, {2300, 2301});
      }
   } else if (IsSensorIn(f, {700, 701})) {
      // Only the current kinds, 6 and 7, get 804, placed ahead of the list they otherwise share.
      if (type == 6 || type == 7) {
         Add(s, {804, 801, 805, 802, 803, 800, 2020, 2000});
      } else {
         Add(s, {801, 805, 802, 803, 800, 2020, 2000});
      }
   } else if (InRange(f, 900, 911)) {
      AddPosition(s, type);
   } else if (f == 1000) {
      // The collective has two models of its own ahead of the position senders: on a floating
      // input the result is 1, 2400, 2401, 801, 802, 803, 2302, 2303.
      Add(s, {2400, 2401});
      AddPosition(s, type);
   } else if (f == 1050) {
      Add(s, {2450, 2460});
   } else if (IsSensorIn(f, {1500, 1550})) {
      Add(s, {2150});
   } else if (InRange(f, 1650, 1657) || InRange(f, 1660, 1663)) {
      Add(s, {820});
   } else if (IsSensorIn(f, {5000, 5001})) {
      // The floating input has its own model, 2530, as function 5000 can also be chosen there.
      // Other analog kinds add nothing.
      switch (type) {
      case 1: Add(s, {2500, 2501, 2502, 2503, 2510, 2520, 2590}); break;
      case 8: Add(s, {2590}); break;
      case 9: Add(s, {2590, 2592, 2591}); break;
      case 2: Add(s, {2530}); break;
      default: break;
      }
   } else if (f == 5040) {
      Add(s, {2600});
   } else if (f == 5050) {
      if (type == 9) {
         Add(s, {2590, 2592, 2591});
      } else {
         Add(s, {2590});
      }
   } else if (IsSensorIn(f, {5100, 5101})) {
      if (type == 9) {
         Add(s, {2800, 2590, 2592, 2591});
      } else {
         Add(s, {2800, 2590});
      }
   }
   return s;
}

} // namespace rilo
// clang-format on
