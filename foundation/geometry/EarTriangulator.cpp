#include "foundation/geometry/EarTriangulator.h"

#include "foundation/geometry/Wide.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace geometry {

namespace {

using gui::detail::Int128;

// Twice the signed area, exact: a ring of doubled area 1 has area.
Int128 DoubledArea(const gui::Polygon& ring)
{
   Int128 sum = 0;
   const std::size_t n = ring.GetCount();
   for (std::size_t i = 0; i < n; ++i) {
      const gui::Point& a = ring[i];
      const gui::Point& b = ring[(i + 1) % n];
      sum += Int128{a.x} * b.y - Int128{a.y} * b.x;
   }
   return sum;
}

constexpr std::uint32_t None = std::numeric_limits<std::uint32_t>::max();

struct Node
{
   std::int64_t x = 0; // relative to the corner of the bounding box
   std::int64_t y = 0;
   std::uint32_t index = 0; // the input point
   std::uint32_t prev = None;
   std::uint32_t next = None;
   // The list of corners that are not strictly convex: the only ones that
   // can spoil an ear (a polygon vertex inside an ear triangle means a
   // reflex one is inside too). Corners only ever turn from reflex to
   // convex as ears are clipped.
   std::uint32_t reflexPrev = None;
   std::uint32_t reflexNext = None;
   std::uint32_t gridSlot = None;
   bool reflex = false;
   bool removed = false;
};

// W: int64 when every coordinate difference is below 2^30, so that the
// cross products are exact in 64 bits; Int128 otherwise.
template <typename W>
class EarTriangulator
{
public:
   std::vector<std::uint32_t> Run(const std::vector<gui::Polygon>& rings);

private:
   W Cross(std::uint32_t a, std::uint32_t b, std::uint32_t c) const noexcept
   {
      const Node& na = m_nodes[a];
      const Node& nb = m_nodes[b];
      const Node& nc = m_nodes[c];
      return W{nb.x - na.x} * W{nc.y - na.y} - W{nb.y - na.y} * W{nc.x - na.x};
   }
   static Int128 Cross128(const Node& a, const Node& b, const Node& c) noexcept
   {
      return Int128{b.x - a.x} * (c.y - a.y) - Int128{b.y - a.y} * (c.x - a.x);
   }
   bool SamePlace(std::uint32_t a, std::uint32_t b) const noexcept
   {
      return m_nodes[a].x == m_nodes[b].x && m_nodes[a].y == m_nodes[b].y;
   }

   // Links the ring's points in the wanted turn (positive: counter-clockwise
   // with y up); returns a node of it.
   std::uint32_t LinkRing(const gui::Polygon& ring, std::uint32_t firstIndex, bool reverse);
   std::uint32_t Copy(std::uint32_t n);
   void Bridge(std::uint32_t hole, std::uint32_t outer);
   std::uint32_t FindBridge(std::uint32_t hole, std::uint32_t outer) const;
   std::uint32_t CopyFacing(std::uint32_t corner, std::uint32_t outer, const Node& m) const;
   bool LocallyInside(std::uint32_t p, const Node& m) const noexcept;

   void BuildGrid(std::uint32_t start);
   bool IsEar(std::uint32_t v) const;
   bool Spoils(std::uint32_t p, std::uint32_t u, std::uint32_t v, std::uint32_t w) const noexcept;
   void Remove(std::uint32_t v);
   void UpdateReflex(std::uint32_t v);
   void Unlist(std::uint32_t v);
   void Emit(std::uint32_t a, std::uint32_t b, std::uint32_t c);
   std::uint32_t DropFlat(std::uint32_t start, std::uint32_t& remaining);

   std::vector<Node> m_nodes;
   std::int64_t m_minX = 0;
   std::int64_t m_minY = 0;
   std::vector<std::uint32_t> m_out;
   // Uniform grid over all nodes, in cell order (start offsets per cell).
   std::int64_t m_cell = 1;
   std::int64_t m_cols = 1;
   std::int64_t m_rows = 1;
   struct CellEntry
   {
      std::int64_t x;
      std::int64_t y;
      std::uint32_t node;
      bool live; // still a reflex corner of the ring
   };
   std::vector<std::uint32_t> m_cellStart;
   std::vector<CellEntry> m_cellNodes;
   std::uint32_t m_reflexHead = None;
   std::uint32_t m_reflexCount = 0;
};

template <typename W>
std::uint32_t EarTriangulator<W>::LinkRing(const gui::Polygon& ring, std::uint32_t firstIndex, bool reverse)
{
   const std::size_t n = ring.GetCount();
   const auto first = static_cast<std::uint32_t>(m_nodes.size());
   for (std::size_t k = 0; k < n; ++k) {
      const std::size_t i = reverse ? n - 1 - k : k;
      Node node;
      node.x = std::int64_t{ring[i].x} - m_minX;
      node.y = std::int64_t{ring[i].y} - m_minY;
      node.index = firstIndex + static_cast<std::uint32_t>(i);
      m_nodes.push_back(node);
   }
   const auto count = static_cast<std::uint32_t>(n);
   for (std::uint32_t k = 0; k < count; ++k) {
      m_nodes[first + k].prev = first + (k + count - 1) % count;
      m_nodes[first + k].next = first + (k + 1) % count;
   }
   return first;
}

template <typename W>
std::uint32_t EarTriangulator<W>::Copy(std::uint32_t n)
{
   Node c = m_nodes[n];
   m_nodes.push_back(c);
   return static_cast<std::uint32_t>(m_nodes.size() - 1);
}

// The point m sees into the corner at p (its wedge inside the ring).
template <typename W>
bool EarTriangulator<W>::LocallyInside(std::uint32_t p, const Node& m) const noexcept
{
   const Node& a = m_nodes[m_nodes[p].prev];
   const Node& b = m_nodes[p];
   const Node& c = m_nodes[m_nodes[p].next];
   if (Cross128(a, b, c) >= 0) {
      return Cross128(a, b, m) >= 0 && Cross128(b, c, m) >= 0;
   }
   return Cross128(a, b, m) >= 0 || Cross128(b, c, m) >= 0;
}

// The outer vertex the hole point sees: the ray from it toward +x meets an
// edge first; of that edge's right end and of the vertices inside the
// triangle hole point - hit - end, the one nearest in angle to the ray.
template <typename W>
std::uint32_t EarTriangulator<W>::FindBridge(std::uint32_t hole, std::uint32_t outer) const
{
   const Node& m = m_nodes[hole];
   std::uint32_t hit = None;
   Int128 hitNum = 0;
   Int128 hitDen = 1;
   std::uint32_t e = outer;
   do {
      const Node& a = m_nodes[e];
      const Node& b = m_nodes[a.next];
      // Only edges running upward face the ray from the inside.
      if (a.y <= m.y && m.y <= b.y && a.y < b.y) {
         const Int128 den = b.y - a.y;
         const Int128 num = Int128{a.x} * den + Int128{m.y - a.y} * (b.x - a.x);
         if (num >= Int128{m.x} * den && (hit == None || num * hitDen < hitNum * den)) {
            hit = e;
            hitNum = num;
            hitDen = den;
         }
      }
      e = a.next;
   } while (e != outer);
   if (hit == None) {
      return None;
   }
   const std::uint32_t ia = hit;
   const std::uint32_t ib = m_nodes[hit].next;
   const Node& a = m_nodes[ia];
   const Node& b = m_nodes[ib];
   if (a.y == m.y && Int128{a.x} * hitDen == hitNum) {
      return CopyFacing(ia, outer, m);
   }
   if (b.y == m.y && Int128{b.x} * hitDen == hitNum) {
      return CopyFacing(ib, outer, m);
   }
   std::uint32_t best = a.x > b.x ? ia : ib;
   const Node pn = m_nodes[best];
   const int side = pn.y > m.y ? 1 : -1;

   // Candidates: inside the triangle (m, hit point, pn), borders included,
   // seeing m into their corner; the smallest angle to the ray wins, then
   // the nearest.
   bool found = LocallyInside(best, m);
   std::int64_t bestDx = pn.x - m.x;
   std::int64_t bestDy = pn.y > m.y ? pn.y - m.y : m.y - pn.y;
   std::uint32_t p = outer;
   do {
      const Node& c = m_nodes[p];
      const std::int64_t dx = c.x - m.x;
      const std::int64_t dy = (c.y - m.y) * side;
      if (p != best && dx > 0 && dy >= 0 && Cross128(a, b, c) >= 0 && Cross128(m, pn, c) * side <= 0
          && LocallyInside(p, m)) {
         // Compare dy / dx: smaller angle first, then nearer.
         const Int128 lhs = Int128{dy} * bestDx;
         const Int128 rhs = Int128{bestDy} * dx;
         if (!found || lhs < rhs || (lhs == rhs && dx < bestDx)) {
            best = p;
            bestDx = dx;
            bestDy = dy;
            found = true;
         }
      }
      p = c.next;
   } while (p != outer);
   return best;
}

// A corner hit exactly may have been bridged before and so have copies,
// each with its own part of the angle: the one whose angle holds m.
template <typename W>
std::uint32_t EarTriangulator<W>::CopyFacing(std::uint32_t corner, std::uint32_t outer, const Node& m) const
{
   if (LocallyInside(corner, m)) {
      return corner;
   }
   std::uint32_t p = outer;
   do {
      if (p != corner && SamePlace(p, corner) && LocallyInside(p, m)) {
         return p;
      }
      p = m_nodes[p].next;
   } while (p != outer);
   return corner;
}

// Splits the ring at outer -> hole: outer, hole, around the hole back to a
// copy of hole, a copy of outer, on along the outer ring.
template <typename W>
void EarTriangulator<W>::Bridge(std::uint32_t hole, std::uint32_t outer)
{
   const std::uint32_t hole2 = Copy(hole);
   const std::uint32_t outer2 = Copy(outer);
   const std::uint32_t outerNext = m_nodes[outer].next;
   const std::uint32_t holePrev = m_nodes[hole].prev;
   m_nodes[outer].next = hole;
   m_nodes[hole].prev = outer;
   m_nodes[outer2].next = outerNext;
   m_nodes[outerNext].prev = outer2;
   m_nodes[hole2].next = outer2;
   m_nodes[outer2].prev = hole2;
   m_nodes[holePrev].next = hole2;
   m_nodes[hole2].prev = holePrev;
}

// A uniform grid of the reflex corners (only they can spoil an ear, and a
// convex corner never turns reflex), about one a cell.
template <typename W>
void EarTriangulator<W>::BuildGrid(std::uint32_t start)
{
   std::int64_t maxX = 0;
   std::int64_t maxY = 0;
   std::uint32_t v = start;
   do {
      maxX = std::max(maxX, m_nodes[v].x);
      maxY = std::max(maxY, m_nodes[v].y);
      v = m_nodes[v].next;
   } while (v != start);
   const double n = std::max(1.0, static_cast<double>(m_reflexCount));
   const double spanX = static_cast<double>(maxX) + 1;
   const double spanY = static_cast<double>(maxY) + 1;
   // Never more cells than three times the corners.
   const double size = std::max({1.0, std::sqrt(spanX * spanY / n), std::max(spanX, spanY) / n});
   m_cell = static_cast<std::int64_t>(std::ceil(size));
   m_cols = maxX / m_cell + 1;
   m_rows = maxY / m_cell + 1;
   const auto cells = static_cast<std::size_t>(m_cols * m_rows);
   const auto cellOf = [this](const Node& node) {
      return static_cast<std::size_t>(node.y / m_cell * m_cols + node.x / m_cell);
   };
   m_cellStart.assign(cells + 1, 0);
   for (std::uint32_t p = m_reflexHead; p != None; p = m_nodes[p].reflexNext) {
      ++m_cellStart[cellOf(m_nodes[p]) + 1];
   }
   for (std::size_t c = 0; c < cells; ++c) {
      m_cellStart[c + 1] += m_cellStart[c];
   }
   m_cellNodes.assign(m_reflexCount, CellEntry{});
   std::vector<std::uint32_t> fill(m_cellStart.begin(), m_cellStart.end() - 1);
   for (std::uint32_t p = m_reflexHead; p != None; p = m_nodes[p].reflexNext) {
      m_nodes[p].gridSlot = fill[cellOf(m_nodes[p])]++;
      m_cellNodes[m_nodes[p].gridSlot] = {m_nodes[p].x, m_nodes[p].y, p, true};
   }
}

template <typename W>
bool EarTriangulator<W>::Spoils(std::uint32_t p, std::uint32_t u, std::uint32_t v, std::uint32_t w) const noexcept
{
   const Node& n = m_nodes[p];
   if (n.removed || !n.reflex || SamePlace(p, u) || SamePlace(p, v) || SamePlace(p, w)) {
      return false;
   }
   return Cross(u, v, p) >= 0 && Cross(v, w, p) >= 0 && Cross(w, u, p) >= 0;
}

template <typename W>
bool EarTriangulator<W>::IsEar(std::uint32_t v) const
{
   const std::uint32_t u = m_nodes[v].prev;
   const std::uint32_t w = m_nodes[v].next;
   if (Cross(u, v, w) <= 0) {
      return false;
   }
   const Node& a = m_nodes[u];
   const Node& b = m_nodes[v];
   const Node& c = m_nodes[w];
   const std::int64_t minX = std::min({a.x, b.x, c.x});
   const std::int64_t maxX = std::max({a.x, b.x, c.x});
   const std::int64_t minY = std::min({a.y, b.y, c.y});
   const std::int64_t maxY = std::max({a.y, b.y, c.y});
   const std::int64_t x0 = minX / m_cell;
   const std::int64_t x1 = maxX / m_cell;
   const std::int64_t y0 = minY / m_cell;
   const std::int64_t y1 = maxY / m_cell;
   // Large triangles late in the clipping: the short list of reflex corners
   // is cheaper than the cells under the triangle.
   if (static_cast<std::uint64_t>((x1 - x0 + 1) * (y1 - y0 + 1)) > m_reflexCount) {
      for (std::uint32_t p = m_reflexHead; p != None; p = m_nodes[p].reflexNext) {
         const Node& n = m_nodes[p];
         if (n.x >= minX && n.x <= maxX && n.y >= minY && n.y <= maxY && Spoils(p, u, v, w)) {
            return false;
         }
      }
      return true;
   }
   // Per row of cells only the cells the triangle reaches.
   const Node* corners[3] = {&a, &b, &c};
   for (std::int64_t cy = y0; cy <= y1; ++cy) {
      const double top = static_cast<double>(std::max(cy * m_cell, minY));
      const double bottom = static_cast<double>(std::min(cy * m_cell + m_cell - 1, maxY));
      double left = static_cast<double>(maxX);
      double right = static_cast<double>(minX);
      for (int e = 0; e < 3; ++e) {
         const Node& p = *corners[e];
         const Node& q = *corners[(e + 1) % 3];
         const double lo = static_cast<double>(std::min(p.y, q.y));
         const double hi = static_cast<double>(std::max(p.y, q.y));
         if (hi < top || lo > bottom) {
            continue;
         }
         if (p.y == q.y) {
            left = std::min({left, static_cast<double>(p.x), static_cast<double>(q.x)});
            right = std::max({right, static_cast<double>(p.x), static_cast<double>(q.x)});
            continue;
         }
         const double slope = static_cast<double>(q.x - p.x) / static_cast<double>(q.y - p.y);
         for (const double y : {std::max(lo, top), std::min(hi, bottom)}) {
            const double x = static_cast<double>(p.x) + (y - static_cast<double>(p.y)) * slope;
            left = std::min(left, x);
            right = std::max(right, x);
         }
      }
      // One unit of margin against rounding; the exact test decides.
      const std::int64_t from = std::max(x0, static_cast<std::int64_t>(std::floor(left)) / m_cell - 1);
      const std::int64_t to = std::min(x1, static_cast<std::int64_t>(std::ceil(right)) / m_cell + 1);
      for (std::int64_t cx = from; cx <= to; ++cx) {
         const auto cell = static_cast<std::size_t>(cy * m_cols + cx);
         for (std::uint32_t k = m_cellStart[cell]; k < m_cellStart[cell + 1]; ++k) {
            const CellEntry& e = m_cellNodes[k];
            if (e.live && e.x >= minX && e.x <= maxX && e.y >= minY && e.y <= maxY && Spoils(e.node, u, v, w)) {
               return false;
            }
         }
      }
   }
   return true;
}

template <typename W>
void EarTriangulator<W>::Unlist(std::uint32_t v)
{
   Node& n = m_nodes[v];
   if (!n.reflex) {
      return;
   }
   if (n.reflexPrev != None) {
      m_nodes[n.reflexPrev].reflexNext = n.reflexNext;
   } else {
      m_reflexHead = n.reflexNext;
   }
   if (n.reflexNext != None) {
      m_nodes[n.reflexNext].reflexPrev = n.reflexPrev;
   }
   n.reflex = false;
   n.reflexPrev = n.reflexNext = None;
   --m_reflexCount;
   if (n.gridSlot != None) {
      m_cellNodes[n.gridSlot].live = false;
      n.gridSlot = None;
   }
}

// After a neighbour went: a reflex corner may have become convex. (Only
// the input that is not simple can make one reflex again; it is listed.)
template <typename W>
void EarTriangulator<W>::UpdateReflex(std::uint32_t v)
{
   Node& n = m_nodes[v];
   const bool reflex = Cross(n.prev, v, n.next) <= 0;
   if (reflex == n.reflex) {
      return;
   }
   if (!reflex) {
      Unlist(v);
      return;
   }
   n.reflex = true;
   n.reflexPrev = None;
   n.reflexNext = m_reflexHead;
   if (m_reflexHead != None) {
      m_nodes[m_reflexHead].reflexPrev = v;
   }
   m_reflexHead = v;
   ++m_reflexCount;
}

template <typename W>
void EarTriangulator<W>::Remove(std::uint32_t v)
{
   Node& n = m_nodes[v];
   Unlist(v);
   m_nodes[n.prev].next = n.next;
   m_nodes[n.next].prev = n.prev;
   n.removed = true;
   UpdateReflex(n.prev);
   UpdateReflex(n.next);
}

template <typename W>
void EarTriangulator<W>::Emit(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
   m_out.push_back(m_nodes[a].index);
   m_out.push_back(m_nodes[b].index);
   m_out.push_back(m_nodes[c].index);
}

// Drops corners without area (repeated points, straight runs, spikes);
// only for input that is not a simple polygon. Returns a remaining node.
template <typename W>
std::uint32_t EarTriangulator<W>::DropFlat(std::uint32_t start, std::uint32_t& remaining)
{
   std::uint32_t v = start;
   std::uint32_t since = 0;
   while (remaining > 3 && since < remaining) {
      const std::uint32_t next = m_nodes[v].next;
      if (Cross(m_nodes[v].prev, v, next) == 0) {
         Remove(v);
         --remaining;
         since = 0;
      } else {
         ++since;
      }
      v = next;
   }
   return v;
}

template <typename W>
std::vector<std::uint32_t> EarTriangulator<W>::Run(const std::vector<gui::Polygon>& rings)
{
   if (rings.empty() || rings[0].GetCount() < 3 || DoubledArea(rings[0]) == 0) {
      return {};
   }
   // Coordinates relative to the bounding box corner.
   m_minX = std::numeric_limits<std::int64_t>::max();
   m_minY = std::numeric_limits<std::int64_t>::max();
   std::size_t total = 0;
   for (const gui::Polygon& r : rings) {
      for (const gui::Point& p : r) {
         m_minX = std::min<std::int64_t>(m_minX, p.x);
         m_minY = std::min<std::int64_t>(m_minY, p.y);
      }
      total += r.GetCount();
   }
   m_nodes.reserve(total + 2 * rings.size());

   std::uint32_t firstIndex = 0;
   const std::uint32_t outer = LinkRing(rings[0], firstIndex, DoubledArea(rings[0]) < 0);
   std::uint32_t remaining = static_cast<std::uint32_t>(rings[0].GetCount());
   // Holes turn the other way; their rightmost points, rightmost first.
   std::vector<std::uint32_t> holes;
   firstIndex += static_cast<std::uint32_t>(rings[0].GetCount());
   for (std::size_t r = 1; r < rings.size(); ++r) {
      const gui::Polygon& ring = rings[r];
      const Int128 area = ring.GetCount() >= 3 ? DoubledArea(ring) : 0;
      if (area != 0) {
         const std::uint32_t first = LinkRing(ring, firstIndex, area > 0);
         std::uint32_t right = first;
         for (std::uint32_t k = first; k < first + ring.GetCount(); ++k) {
            if (m_nodes[k].x > m_nodes[right].x
                || (m_nodes[k].x == m_nodes[right].x && m_nodes[k].y < m_nodes[right].y)) {
               right = k;
            }
         }
         holes.push_back(right);
      }
      firstIndex += static_cast<std::uint32_t>(ring.GetCount());
   }
   std::stable_sort(holes.begin(), holes.end(),
                    [this](std::uint32_t a, std::uint32_t b) { return m_nodes[a].x > m_nodes[b].x; });
   for (std::uint32_t hole : holes) {
      const std::uint32_t to = FindBridge(hole, outer);
      if (to == None) {
         continue; // a hole outside the outer ring: left out
      }
      std::uint32_t holeCount = 0;
      std::uint32_t v = hole;
      do {
         ++holeCount;
         v = m_nodes[v].next;
      } while (v != hole);
      Bridge(hole, to);
      remaining += holeCount + 2;
   }

   std::uint32_t r = outer;
   do {
      UpdateReflex(r);
      r = m_nodes[r].next;
   } while (r != outer);
   BuildGrid(outer);
   m_out.reserve(static_cast<std::size_t>(remaining) * 3);
   std::uint32_t v = outer;
   std::uint32_t since = 0;
   while (remaining > 3) {
      if (IsEar(v)) {
         const std::uint32_t next = m_nodes[v].next;
         Emit(m_nodes[v].prev, v, next);
         Remove(v);
         --remaining;
         since = 0;
         // Skipping one corner keeps the triangles from fanning out of one
         // vertex across the whole area (large fans are slow to test).
         v = m_nodes[next].next;
         continue;
      }
      v = m_nodes[v].next;
      if (++since < remaining) {
         continue;
      }
      // A whole round without an ear: the input is not simple. Drop the
      // corners without area; failing that, clip a convex corner anyway;
      // failing that, drop one corner, so that every round makes progress.
      since = 0;
      const std::uint32_t before = remaining;
      v = DropFlat(v, remaining);
      if (remaining != before) {
         continue;
      }
      std::uint32_t convex = None;
      std::uint32_t k = v;
      do {
         if (Cross(m_nodes[k].prev, k, m_nodes[k].next) > 0) {
            convex = k;
            break;
         }
         k = m_nodes[k].next;
      } while (k != v);
      if (convex != None) {
         Emit(m_nodes[convex].prev, convex, m_nodes[convex].next);
         v = m_nodes[convex].next;
         Remove(convex);
      } else {
         const std::uint32_t next = m_nodes[v].next;
         Remove(v);
         v = next;
      }
      --remaining;
   }
   if (Cross(m_nodes[v].prev, v, m_nodes[v].next) > 0) {
      Emit(m_nodes[v].prev, v, m_nodes[v].next);
   }
   return std::move(m_out);
}

} // namespace

std::vector<std::uint32_t> EarClip(const std::vector<gui::Polygon>& rings)
{
   std::int64_t minX = 0;
   std::int64_t maxX = 0;
   std::int64_t minY = 0;
   std::int64_t maxY = 0;
   bool first = true;
   for (const gui::Polygon& r : rings) {
      for (const gui::Point& p : r) {
         if (first) {
            minX = maxX = p.x;
            minY = maxY = p.y;
            first = false;
         }
         minX = std::min<std::int64_t>(minX, p.x);
         maxX = std::max<std::int64_t>(maxX, p.x);
         minY = std::min<std::int64_t>(minY, p.y);
         maxY = std::max<std::int64_t>(maxY, p.y);
      }
   }
   constexpr std::int64_t Narrow = std::int64_t{1} << 30;
   if (maxX - minX < Narrow && maxY - minY < Narrow) {
      return EarTriangulator<std::int64_t>{}.Run(rings);
   }
   return EarTriangulator<Int128>{}.Run(rings);
}

} // namespace geometry
