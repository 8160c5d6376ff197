/*
 * Stores terrain heights as nested squares and turns them into triangles that are finer near the
 * viewer. A square keeps the heights of its centre and edge midpoints; its corners come from the
 * square above, through a QuadCornerData made during the walk. AddHeightMap adds samples,
 * RecomputeError derives errors and height ranges, StaticCullData drops squares the detail does
 * not need, Update switches edge points and quadrants on or off, and CollectAux turns what is on
 * into triangles. Squares that share an edge must agree on the height and state of its midpoint,
 * or a crack opens.
 */
#include "gl/terrain/QuadTree.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

#include <algorithm>
#include <cmath>

namespace map {

namespace {

// A vertex of the square is needed when its error, scaled by the detail,
// exceeds its distance from the viewer (the largest axis).
bool QuadVertexTest(float x, float y, float z, float error, const QVector3D& v, float detail)
{
   const float d = std::max({std::fabs(x - v.x()), std::fabs(y - v.y()), std::fabs(z - v.z())});
   return error * detail > d;
}

// Measures the distance to the box rather than to a point. Inside the box all three values are
// negative, so the test passes there even with an error of 0.
bool QuadBoxTest(float x, float z, float size, float minY, float maxY, float error, const QVector3D& v, float detail)
{
   const float half = size * 0.5f;
   const float dx = std::fabs(x + half - v.x()) - half;
   const float dy = std::fabs((minY + maxY) * 0.5f - v.y()) - (maxY - minY) * 0.5f;
   const float dz = std::fabs(z + half - v.z()) - half;
   return error * detail > std::max({dx, dy, dz});
}

std::int16_t QuadTrunc(float y)
{
   return static_cast<std::int16_t>(std::clamp(y, -32768.0f, 32767.0f));
}

std::uint16_t QuadError(float e)
{
   return static_cast<std::uint16_t>(std::clamp(e, 0.0f, 65535.0f));
}

// The path from a square up to the common ancestor of its neighbour.
constexpr int MaxPath = 32;
// Every drawn square adds nine vertices; a batch ends before 16-bit
// indices would wrap.
constexpr std::size_t MaxBatchVertices = 65536;

} // namespace

float HeightMapInfo::Sample(int x, int z) const noexcept
{
   if (data == nullptr) {
      return 0.0f;
   }
   // The shift picks the cell and the masked low bits the place within it: at scale 7 an offset of
   // 192 is cell 1, fraction 0.5.
   const int ix = (x - xOrigin) >> scale;
   const int iz = (z - zOrigin) >> scale;
   const int mask = (1 << scale) - 1;
   const float fx = static_cast<float>((x - xOrigin) & mask) / static_cast<float>(1 << scale);
   const float fz = static_cast<float>((z - zOrigin) & mask) / static_cast<float>(1 << scale);
   if (ix < 0 || iz < 0 || ix >= xSize - 1 || iz >= zSize - 1) {
      return 0.0f;
   }
   const auto at = [this](int i, int j) { return static_cast<float>(data[i + j * rowWidth]); };
   const float s00 = at(ix, iz);
   const float s01 = at(ix + 1, iz);
   const float s10 = at(ix, iz + 1);
   const float s11 = at(ix + 1, iz + 1);
   return (s00 * (1 - fx) + s01 * fx) * (1 - fz) + (s10 * (1 - fx) + s11 * fx) * fz;
}

QuadSquare::QuadSquare(QuadCornerData* cd)
{
   cd->square = this;
   const auto& c = cd->corner;
   m_y[0] = static_cast<std::int16_t>((c[0] + c[1] + c[2] + c[3]) / 4);
   m_y[1] = static_cast<std::int16_t>((c[3] + c[0]) / 2);
   m_y[2] = static_cast<std::int16_t>((c[0] + c[1]) / 2);
   m_y[3] = static_cast<std::int16_t>((c[1] + c[2]) / 2);
   m_y[4] = static_cast<std::int16_t>((c[2] + c[3]) / 2);
   for (std::size_t i = 0; i < 4; ++i) {
      const int e = m_y[0] + c[i] - m_y[i + 1] - m_y[((i + 1) & 3) + 1];
      m_error[2 + i] = QuadError(static_cast<float>(std::abs(e)) * 0.25f);
   }
   m_minY = *std::min_element(c.begin(), c.end());
   m_maxY = *std::max_element(c.begin(), c.end());
}

QuadSquare::~QuadSquare() = default;

// Corners and quadrants are numbered alike: 0 at high x and low z, 1 at low x and low z, 2 at low
// x and high z, 3 at high x and high z. m_y holds the centre, then the edge midpoints at high x,
// low z, low x and high z. q points back at cd, so cd must outlive it, and its corners are copies
// that do not follow later changes of m_y.
void QuadSquare::SetupCornerData(QuadCornerData* q, const QuadCornerData& cd, int childIndex) const
{
   const int half = 1 << cd.level;
   q->parent = &cd;
   q->square = m_child[static_cast<std::size_t>(childIndex)].get();
   q->level = cd.level - 1;
   q->childIndex = childIndex;
   switch (childIndex) {
   default:
   case 0:
      q->x0 = cd.x0 + half;
      q->z0 = cd.z0;
      q->corner = {cd.corner[0], m_y[2], m_y[0], m_y[1]};
      break;
   case 1:
      q->x0 = cd.x0;
      q->z0 = cd.z0;
      q->corner = {m_y[2], cd.corner[1], m_y[3], m_y[0]};
      break;
   case 2:
      q->x0 = cd.x0;
      q->z0 = cd.z0 + half;
      q->corner = {m_y[0], m_y[3], cd.corner[2], m_y[4]};
      break;
   case 3:
      q->x0 = cd.x0 + half;
      q->z0 = cd.z0 + half;
      q->corner = {m_y[1], m_y[0], m_y[4], cd.corner[3]};
      break;
   }
}

// Directions are 0 for +x, 1 for -z, 2 for -x and 3 for +z. If the parent holds both squares the
// answer is a sibling; otherwise the parent's neighbour is found first and its mirrored child
// taken. On the +x side of child 1 lies child 0 of the same parent; on that of child 0 lies child
// 1 of the next parent. Null at the border or where no square of this size exists.
QuadSquare* QuadSquare::GetNeighbor(int direction, const QuadCornerData& cd) const
{
   if (cd.parent == nullptr || cd.parent->square == nullptr) {
      return nullptr;
   }
   const int index = cd.childIndex ^ 1 ^ ((direction & 1) << 1);
   const bool sameParent = ((direction - cd.childIndex) & 2) != 0;
   QuadSquare* p = cd.parent->square;
   if (!sameParent) {
      p = p->GetNeighbor(direction, *cd.parent);
      if (p == nullptr) {
         return nullptr;
      }
   }
   return p->m_child[static_cast<std::size_t>(index)].get();
}

void QuadSquare::AddHeightMap(const QuadCornerData& cd, const HeightMapInfo& hm)
{
   const int half = 1 << cd.level;
   const int whole = 2 << cd.level;
   if (cd.x0 > hm.xOrigin + ((hm.xSize + 2) << hm.scale) || cd.x0 + whole < hm.xOrigin - (1 << hm.scale)
       || cd.z0 > hm.zOrigin + ((hm.zSize + 2) << hm.scale) || cd.z0 + whole < hm.zOrigin - (1 << hm.scale)) {
      return;
   }
   if (cd.parent != nullptr && cd.parent->square != nullptr) {
      cd.parent->square->EnableChild(cd.childIndex, *cd.parent);
   }
   // The children go before this square's own heights change. A child made afterwards would start
   // from averages of the new heights and get the samples on top of them.
   for (int i = 0; i < 4; ++i) {
      QuadCornerData q;
      SetupCornerData(&q, cd, i);
      auto& child = m_child[static_cast<std::size_t>(i)];
      // New squares reach down to level hm.scale, where half a side is one sample spacing: at
      // scale 7 that side is 256 and its points lie 128 apart.
      if (child == nullptr && cd.level > hm.scale) {
         child = std::make_unique<QuadSquare>(&q);
      }
      if (child != nullptr) {
         child->AddHeightMap(q, hm);
      }
   }
   const std::array<float, 5> s = {hm.Sample(cd.x0 + half, cd.z0 + half), hm.Sample(cd.x0 + whole, cd.z0 + half),
                                   hm.Sample(cd.x0 + half, cd.z0), hm.Sample(cd.x0, cd.z0 + half),
                                   hm.Sample(cd.x0 + half, cd.z0 + whole)};
   for (std::size_t i = 0; i < 5; ++i) {
      // A sample is added to the present height rather than replacing it, and 0 leaves the height
      // alone.
      if (s[i] != 0.0f) {
         m_dirty = true;
         m_y[i] = QuadTrunc(static_cast<float>(m_y[i]) + s[i]);
      }
   }
   if (!m_dirty) {
      m_dirty = std::any_of(m_child.begin(), m_child.end(), [](const auto& c) { return c != nullptr && c->m_dirty; });
   }
   if (m_dirty) {
      SetStatic(cd);
   }
}

void QuadSquare::SetStatic(const QuadCornerData& cd)
{
   // Marking runs on to the root, so a square already marked has marked ancestors and the walk can
   // stop. The mark keeps a square through ResetTree and NotifyChildDisable, though StaticCullAux
   // may still remove it.
   if (m_static) {
      return;
   }
   m_static = true;
   if (cd.parent != nullptr && cd.parent->square != nullptr) {
      cd.parent->square->SetStatic(*cd.parent);
   }
}

float QuadSquare::RecomputeError(const QuadCornerData& cd)
{
   const auto& c = cd.corner;
   // The square above spans this area with a diagonal from its own centre to its corner, which
   // joins corners 1 and 3 in odd quadrants and 0 and 2 in even ones. A centre at 110 between ends
   // of 100 and 104 is off by 8.
   float maxError = (cd.childIndex & 1) != 0
                     ? std::fabs(static_cast<float>(m_y[0]) - static_cast<float>(c[1] + c[3]) * 0.5f)
                     : std::fabs(static_cast<float>(m_y[0]) - static_cast<float>(c[0] + c[2]) * 0.5f);
   m_minY = m_maxY = m_y[0];
   const auto takeIn = [this](std::int16_t y) {
      m_minY = std::min(m_minY, y);
      m_maxY = std::max(m_maxY, y);
   };
   for (const std::int16_t y : c) {
      takeIn(y);
   }
   float e = std::fabs(static_cast<float>(m_y[1]) - static_cast<float>(c[0] + c[3]) * 0.5f);
   maxError = std::max(maxError, e);
   // Errors are kept for the edges at high x and high z only; the other two edges are a
   // neighbour's high x and high z edges and are judged there.
   m_error[0] = QuadError(e);
   e = std::fabs(static_cast<float>(m_y[4]) - static_cast<float>(c[2] + c[3]) * 0.5f);
   maxError = std::max(maxError, e);
   m_error[1] = QuadError(e);
   for (std::size_t i = 1; i < 5; ++i) {
      takeIn(m_y[i]);
   }
   for (int i = 0; i < 4; ++i) {
      const auto ui = static_cast<std::size_t>(i);
      if (m_child[ui] != nullptr) {
         QuadCornerData q;
         SetupCornerData(&q, cd, i);
         m_error[2 + ui] = QuadError(m_child[ui]->RecomputeError(q));
         takeIn(m_child[ui]->m_minY);
         takeIn(m_child[ui]->m_maxY);
      } else {
         const int d = m_y[0] + c[ui] - m_y[ui + 1] - m_y[((ui + 1) & 3) + 1];
         m_error[2 + ui] = QuadError(static_cast<float>(std::abs(d)) * 0.25f);
      }
      maxError = std::max(maxError, static_cast<float>(m_error[2 + ui]));
   }
   m_dirty = false;
   return maxError;
}

void QuadSquare::ResetTree()
{
   for (auto& child : m_child) {
      if (child != nullptr) {
         child->ResetTree();
         if (!child->m_static) {
            child.reset();
         }
      }
   }
   m_enabled = 0;
   m_subEnabled = {0, 0};
   m_dirty = true;
}

void QuadSquare::StaticCullData(const QuadCornerData& cd, float detail)
{
   ResetTree();
   if (m_dirty) {
      RecomputeError(cd);
   }
   // Finest level first: a square can go only once its own children have gone, so one pass may
   // free squares of the next coarser level for removal.
   for (int level = 0; level < 15; ++level) {
      StaticCullAux(cd, detail, level);
   }
}

void QuadSquare::StaticCullAux(const QuadCornerData& cd, float detail, int targetLevel)
{
   if (cd.level > targetLevel) {
      for (const int i : {1, 0, 2, 3}) {
         if (m_child[static_cast<std::size_t>(i)] != nullptr) {
            QuadCornerData q;
            SetupCornerData(&q, cd, i);
            m_child[static_cast<std::size_t>(i)]->StaticCullAux(q, detail, targetLevel);
         }
      }
      return;
   }
   float size = static_cast<float>(2 << cd.level);
   const auto& c = cd.corner;
   // The +x edge (point 1, children 0 and 3 beside it, the neighbour's
   // point 3 and children 1 and 2) and the +z edge (point 4, children 2 and
   // 3, the neighbour's point 2 and children 0 and 1): flattened onto the
   // line between their corners when the detail never needs them.
   struct CullEdge
   {
      int direction, error, point, alias, mine0, mine1, theirs0, theirs1, corner0, corner1;
   };
   static constexpr CullEdge CullEdges[2] = {{0, 0, 1, 3, 0, 3, 1, 2, 0, 3}, {3, 1, 4, 2, 2, 3, 0, 1, 2, 3}};
   for (const CullEdge& e : CullEdges) {
      const auto child = [](const QuadSquare* q, int i) { return q->m_child[static_cast<std::size_t>(i)].get(); };
      // A child on either side has this point as a corner, so the point must stay. With detail 25,
      // a side of 256 flattens an error of 10 (250) and keeps one of 11 (275).
      if (child(this, e.mine0) != nullptr || child(this, e.mine1) != nullptr
          || static_cast<float>(m_error[static_cast<std::size_t>(e.error)]) * detail >= size) {
         continue;
      }
      QuadSquare* s = GetNeighbor(e.direction, cd);
      if (s != nullptr && (child(s, e.theirs0) != nullptr || child(s, e.theirs1) != nullptr)) {
         continue;
      }
      const auto y = static_cast<std::int16_t>(
         (c[static_cast<std::size_t>(e.corner0)] + c[static_cast<std::size_t>(e.corner1)]) / 2);
      m_y[static_cast<std::size_t>(e.point)] = y;
      m_error[static_cast<std::size_t>(e.error)] = 0;
      if (s != nullptr) {
         s->m_y[static_cast<std::size_t>(e.alias)] = y;
      }
      m_dirty = true;
   }
   bool children = false;
   for (const auto& child : m_child) {
      if (child != nullptr) {
         children = true;
         m_dirty = m_dirty || child->m_dirty;
      }
   }
   if (children || cd.parent == nullptr || cd.parent->square == nullptr) {
      return;
   }
   bool necessary = false;
   for (std::size_t i = 0; i < 4; ++i) {
      const float diff = std::fabs(static_cast<float>(m_y[i + 1]) - static_cast<float>(c[i] + c[(i + 3) & 3]) * 0.5f);
      necessary = necessary || diff > 0.00001f;
   }
   if (!necessary) {
      size *= 1.4142135f; // the diagonal is longer than the side
      QuadSquare* parent = cd.parent->square;
      const auto index = static_cast<std::size_t>(cd.childIndex);
      // The parent's entry covers this whole square. With detail 25, a side of 256 has a limit of
      // 362: an error of 14 (350) goes, 15 (375) stays. The reset deletes this object, so nothing
      // may touch it afterwards.
      if (static_cast<float>(parent->m_error[2 + index]) * detail < size) {
         parent->m_child[index].reset(); // this square ends here
      }
   }
}

void QuadSquare::Update(const QuadCornerData& cd, const QVector3D& viewer, float detail)
{
   UpdateAux(cd, viewer, detail, 0.0f);
}

// Switches on what the viewer needs on the way down and switches off on the way back, once the
// children have settled. m_enabled holds the edge points in bits 0 to 3 (high x, low z, low x,
// high z) and the quadrants in bits 4 to 7. centreError is the parent's error for this quadrant.
void QuadSquare::UpdateAux(const QuadCornerData& cd, const QVector3D& viewer, float detail, float centreError)
{
   if (m_dirty) {
      RecomputeError(cd);
   }
   const int half = 1 << cd.level;
   const int whole = half << 1;
   const auto fx = [&cd](int d) { return static_cast<float>(cd.x0 + d); };
   const auto fz = [&cd](int d) { return static_cast<float>(cd.z0 + d); };
   // Two edges are tested here; the points at low x and low z are tested by the neighbours there,
   // which switch both copies.
   if ((m_enabled & 1) == 0 && QuadVertexTest(fx(whole), m_y[1], fz(half), m_error[0], viewer, detail)) {
      EnableEdgeVertex(0, false, cd);
   }
   if ((m_enabled & 8) == 0 && QuadVertexTest(fx(half), m_y[4], fz(whole), m_error[1], viewer, detail)) {
      EnableEdgeVertex(3, false, cd);
   }
   // A square of level 0 has a side of 2 and cannot be divided further on the whole-number grid.
   if (cd.level > 0) {
      const auto h = static_cast<float>(half);
      const auto boxTest = [&](int dx, int dz, int child) {
         return QuadBoxTest(fx(dx), fz(dz), h, m_minY, m_maxY, m_error[2 + static_cast<std::size_t>(child)], viewer,
                            detail);
      };
      if ((m_enabled & 32) == 0 && boxTest(0, 0, 1)) {
         EnableChild(1, cd);
      }
      if ((m_enabled & 16) == 0 && boxTest(half, 0, 0)) {
         EnableChild(0, cd);
      }
      if ((m_enabled & 64) == 0 && boxTest(0, half, 2)) {
         EnableChild(2, cd);
      }
      if ((m_enabled & 128) == 0 && boxTest(half, half, 3)) {
         EnableChild(3, cd);
      }
      for (const int i : {1, 0, 2, 3}) {
         if ((m_enabled & (16 << i)) != 0) {
            QuadCornerData q;
            SetupCornerData(&q, cd, i);
            m_child[static_cast<std::size_t>(i)]->UpdateAux(q, viewer, detail,
                                                            m_error[2 + static_cast<std::size_t>(i)]);
         }
      }
   }
   // A count in m_subEnabled means that a quadrant on either side still has this point as a
   // corner, so distance alone does not switch it off. The neighbour's copy goes with it: bit 0
   // here is bit 2 there.
   if ((m_enabled & 1) != 0 && m_subEnabled[0] == 0
       && !QuadVertexTest(fx(whole), m_y[1], fz(half), m_error[0], viewer, detail)) {
      m_enabled &= static_cast<std::uint8_t>(~1u);
      if (QuadSquare* s = GetNeighbor(0, cd); s != nullptr) {
         s->m_enabled &= static_cast<std::uint8_t>(~4u);
      }
   }
   if ((m_enabled & 8) != 0 && m_subEnabled[1] == 0
       && !QuadVertexTest(fx(half), m_y[4], fz(whole), m_error[1], viewer, detail)) {
      m_enabled &= static_cast<std::uint8_t>(~8u);
      if (QuadSquare* s = GetNeighbor(3, cd); s != nullptr) {
         s->m_enabled &= static_cast<std::uint8_t>(~2u);
      }
   }
   if (m_enabled == 0 && cd.parent != nullptr && cd.parent->square != nullptr
       && !QuadBoxTest(fx(0), fz(0), static_cast<float>(whole), m_minY, m_maxY, centreError, viewer, detail)) {
      cd.parent->square->NotifyChildDisable(*cd.parent, cd.childIndex); // may delete this square
   }
}

void QuadSquare::EnableChild(int index, const QuadCornerData& cd)
{
   // The bit keeps a quadrant from being counted twice. Its edge points, index and index + 1 (3
   // wraps to 0), are corners of the child and must stay on as long as it does.
   if ((m_enabled & (16 << index)) == 0) {
      m_enabled = static_cast<std::uint8_t>(m_enabled | (16 << index));
      EnableEdgeVertex(index, true, cd);
      EnableEdgeVertex((index + 1) & 3, true, cd);
      if (m_child[static_cast<std::size_t>(index)] == nullptr) {
         CreateChild(index, cd);
      }
   }
}

void QuadSquare::CreateChild(int index, const QuadCornerData& cd)
{
   if (m_child[static_cast<std::size_t>(index)] == nullptr) {
      QuadCornerData q;
      SetupCornerData(&q, cd, index);
      m_child[static_cast<std::size_t>(index)] = std::make_unique<QuadSquare>(&q);
   }
}

void QuadSquare::EnableEdgeVertex(int index, bool incrementCount, const QuadCornerData& cd)
{
   if ((m_enabled & (1 << index)) != 0 && !incrementCount) {
      return;
   }
   m_enabled = static_cast<std::uint8_t>(m_enabled | (1 << index));
   // The count lives in the square that has the point on its high x edge (0) or high z edge (3);
   // for the other two edges the neighbour counts, through alias.
   if (incrementCount && (index == 0 || index == 3)) {
      ++m_subEnabled[static_cast<std::size_t>(index & 1)];
   }
   // The same point belongs to the neighbour: enable it there too (made
   // when missing), so that no crack opens between the two.
   QuadSquare* p = this;
   const QuadCornerData* pcd = &cd;
   int path[MaxPath];
   int count = 0;
   // Climbs until one square holds both sides, noting the mirrored child at each step. For edge 0
   // of child 0 within a child 1 the path is 1, then 0.
   for (;;) {
      const int ci = pcd->childIndex;
      if (pcd->parent == nullptr || pcd->parent->square == nullptr || count >= MaxPath) {
         return; // outside the tree: no neighbour
      }
      p = pcd->parent->square;
      pcd = pcd->parent;
      const bool sameParent = ((index - ci) & 2) != 0;
      path[count++] = ci ^ 1 ^ ((index & 1) << 1);
      if (sameParent) {
         break;
      }
   }
   p = p->EnableDescendant(count, path, *pcd);
   const int alias = index ^ 2;
   p->m_enabled = static_cast<std::uint8_t>(p->m_enabled | (1 << alias));
   if (incrementCount && (alias == 0 || alias == 3)) {
      ++p->m_subEnabled[static_cast<std::size_t>(alias & 1)];
   }
}

QuadSquare* QuadSquare::EnableDescendant(int count, const int* path, const QuadCornerData& cd)
{
   // The path was noted from the bottom up, so it is read from its end: 1, 0 leads to child 0
   // first and then to its child 1. Enabling a step also creates the square where it is missing.
   --count;
   const int index = path[count];
   if ((m_enabled & (16 << index)) == 0) {
      EnableChild(index, cd);
   }
   if (count > 0) {
      QuadCornerData q;
      SetupCornerData(&q, cd, index);
      return m_child[static_cast<std::size_t>(index)]->EnableDescendant(count, path, q);
   }
   return m_child[static_cast<std::size_t>(index)].get();
}

void QuadSquare::NotifyChildDisable(const QuadCornerData& cd, int index)
{
   // Undoes EnableChild: the bit goes, and so do the two counts, each in the square that holds it.
   // Quadrant 1 touches the low x and low z edges, so both its counts are with neighbours.
   m_enabled = static_cast<std::uint8_t>(m_enabled & ~(16 << index));
   const auto release = [](QuadSquare* s, std::size_t k) {
      if (s != nullptr && s->m_subEnabled[k] > 0) {
         --s->m_subEnabled[k];
      }
   };
   release((index & 2) != 0 ? this : GetNeighbor(1, cd), 1);
   release((index == 1 || index == 2) ? GetNeighbor(2, cd) : this, 0);
   auto& child = m_child[static_cast<std::size_t>(index)];
   // A static square is only switched off and stays in memory; one made for display is freed. That
   // may be the square whose UpdateAux is calling, which must then return at once.
   if (child != nullptr && !child->m_static) {
      child.reset();
   }
}

float QuadSquare::GetHeight(const QuadCornerData& cd, float x, float z) const
{
   const auto half = static_cast<float>(1 << cd.level);
   float lx = (x - static_cast<float>(cd.x0)) / half;
   float lz = (z - static_cast<float>(cd.z0)) / half;
   // Clamping puts a point outside the square into the nearest quadrant. With x0 and z0 at 0 and
   // half at 128, x = 160 and z = 64 give ix 1 and iz 0, which is quadrant 0.
   const int ix = std::clamp(static_cast<int>(std::floor(lx)), 0, 1);
   const int iz = std::clamp(static_cast<int>(std::floor(lz)), 0, 1);
   const int index = ix ^ ((iz ^ 1) + (iz << 1));
   const auto& child = m_child[static_cast<std::size_t>(index)];
   // Children that are not static were filled in from their corners, so the blend below serves for
   // them, and the height does not depend on what Update has switched on.
   if (child != nullptr && child->m_static) {
      QuadCornerData q;
      SetupCornerData(&q, cd, index);
      return child->GetHeight(q, x, z);
   }
   float s00 = 0;
   float s01 = 0;
   float s10 = 0;
   float s11 = 0;
   switch (index) {
   default:
   case 0: s00 = m_y[2], s01 = cd.corner[0], s10 = m_y[0], s11 = m_y[1]; break;
   case 1: s00 = cd.corner[1], s01 = m_y[2], s10 = m_y[3], s11 = m_y[0]; break;
   case 2: s00 = m_y[3], s01 = m_y[0], s10 = cd.corner[2], s11 = m_y[4]; break;
   case 3: s00 = m_y[0], s01 = m_y[1], s10 = m_y[4], s11 = cd.corner[3]; break;
   }
   lx = std::clamp(lx - static_cast<float>(ix), 0.0f, 1.0f);
   lz = std::clamp(lz - static_cast<float>(iz), 0.0f, 1.0f);
   return (s00 * (1 - lx) + s01 * lx) * (1 - lz) + (s10 * (1 - lx) + s11 * lx) * lz;
}

// Gathers vertices and indices until Flush hands them to the sink. The batch is a temporary, so
// the sink must finish with it during the call; triangles are counted as they are handed over.
struct QuadSquare::Collector
{
   const MeshSink& sink;
   std::vector<QVector3D> vertices;
   std::vector<std::uint16_t> indices;
   int triangles = 0;

   void Flush()
   {
      if (!indices.empty()) {
         sink(MeshBatch{vertices, indices});
         triangles += static_cast<int>(indices.size() / 3);
      }
      vertices.clear();
      indices.clear();
   }
};

int QuadSquare::CollectTriangles(const QuadCornerData& cd, const QuadTree& tree, const MeshSink& sink) const
{
   Collector out{sink, {}, {}, 0};
   out.vertices.reserve(5000);
   out.indices.reserve(5000);
   CollectAux(cd, tree, 1, out);
   out.Flush();
   return out.triangles;
}

void QuadSquare::CollectAux(const QuadCornerData& cd, const QuadTree& tree, int visibility, Collector& out) const
{
   const int half = 1 << cd.level;
   const int whole = half << 1;
   // 0 means the box above lies wholly inside the planes, so nothing below it is tested again; 1
   // means a plane cuts it and the smaller boxes must be tried; 2 drops the square with all it
   // holds.
   if (visibility != 0) {
      const float min[3] = {static_cast<float>(cd.x0), static_cast<float>(m_minY), static_cast<float>(cd.z0)};
      const float max[3] = {static_cast<float>(cd.x0 + whole), static_cast<float>(m_maxY),
                            static_cast<float>(cd.z0 + whole)};
      visibility = tree.ComputeBoxVisibility(min, max);
      if (visibility == 2) {
         return;
      }
   }
   int free = 0; // quadrants without an enabled child
   for (int i = 0; i < 4; ++i) {
      if ((m_enabled & (16 << i)) != 0) {
         QuadCornerData q;
         SetupCornerData(&q, cd, i);
         m_child[static_cast<std::size_t>(i)]->CollectAux(q, tree, visibility, out);
      } else {
         free |= 1 << i;
      }
   }
   if (free == 0) {
      return;
   }
   // Flushing comes before base is taken, since base is a place in the batch now open. A batch
   // takes 7,281 squares: they make 65,529 vertices, and nine more would pass 65,536.
   if (out.vertices.size() + 9 > MaxBatchVertices) {
      out.Flush();
   }
   const auto base = static_cast<std::uint16_t>(out.vertices.size());
   const auto v = [&out](int x, int y, int z) {
      out.vertices.emplace_back(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
   };
   const int x0 = cd.x0;
   const int z0 = cd.z0;
   // The centre is vertex 0, and the eight around it start at the high x midpoint and take corners
   // and midpoints in turn. The table below relies on this order.
   v(x0 + half, m_y[0], z0 + half);
   v(x0 + whole, m_y[1], z0 + half);
   v(x0 + whole, cd.corner[0], z0);
   v(x0 + half, m_y[2], z0);
   v(x0, cd.corner[1], z0);
   v(x0, m_y[3], z0 + half);
   v(x0, cd.corner[2], z0 + whole);
   v(x0 + half, m_y[4], z0 + whole);
   v(x0 + whole, cd.corner[3], z0 + whole);
   const auto tri = [&out, base](int a, int b, int c) {
      out.indices.insert(out.indices.end(), {static_cast<std::uint16_t>(base + a), static_cast<std::uint16_t>(base + b),
                                             static_cast<std::uint16_t>(base + c)});
   };
   const auto in = [free](int quadrant) { return (free & (1 << quadrant)) != 0; };
   // Each edge: one triangle when its point is off, else the halves beside
   // the free quadrants.
   struct Edge
   {
      int bit, corner, point, next, quadrantA, quadrantB;
   };
   // clang-format off
   static constexpr Edge Edges[4] = {
      {1, 8, 1, 2, 3, 0},
      {2, 2, 3, 4, 0, 1},
      {4, 4, 5, 6, 1, 2},
      {8, 6, 7, 8, 2, 3},
   };
   // clang-format on
   for (const Edge& e : Edges) {
      // With the point off, both quadrants beside it are free, because EnableChild turns on the
      // edge points of its quadrant. One triangle can therefore span the whole edge without a
      // test.
      if ((m_enabled & e.bit) == 0) {
         tri(0, e.corner, e.next);
      } else {
         if (in(e.quadrantA)) {
            tri(0, e.corner, e.point);
         }
         if (in(e.quadrantB)) {
            tri(0, e.point, e.next);
         }
      }
   }
}

int QuadSquare::Render(const QuadCornerData& cd, const QuadTree& tree, QOpenGLShaderProgram* program) const
{
   QOpenGLContext* context = QOpenGLContext::currentContext();
   if (context == nullptr) {
      return 0;
   }
   QOpenGLFunctions* gl = context->functions();
   // With no buffers bound, the pointers given below are read as client memory and not as offsets
   // into a buffer. Nothing here binds the program, so the caller must have done it.
   gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
   gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
   const int pos = program->attributeLocation("gla_vPos");
   if (pos < 0) {
      return 0;
   }
   program->enableAttributeArray(pos);
   const int triangles = CollectTriangles(cd, tree, [gl, pos](const MeshBatch& batch) {
      gl->glVertexAttribPointer(static_cast<GLuint>(pos), 3, GL_FLOAT, GL_FALSE, sizeof(QVector3D),
                                batch.vertices.data());
      gl->glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indices.size()), GL_UNSIGNED_SHORT,
                         batch.indices.data());
   });
   program->disableAttributeArray(pos);
   return triangles;
}

int QuadSquare::CountNodes() const
{
   int count = 1;
   for (const auto& child : m_child) {
      count += child != nullptr ? child->CountNodes() : 0;
   }
   return count;
}

QuadTree::QuadTree(int level)
{
   m_rootData.level = level;
   // A side is 2 << level, so level 15 spans 65,536. The square's constructor enters itself in
   // m_rootData, from which the walks start.
   m_root = std::make_unique<QuadSquare>(&m_rootData);
}

void QuadTree::SetClippingPlane(int index, const QVector3D& normal, float distance)
{
   if (index >= 0 && index < static_cast<int>(m_plane.size())) {
      m_plane[static_cast<std::size_t>(index)] = QVector4D(normal, distance);
   }
}

// Returns 2 when all eight corners lie outside one plane, 1 when a plane has some of them outside,
// and 0 when none does. A box beyond the volume but not behind any single plane still gives 1 and
// is drawn. The bits of k choose the corner: 5 is high x, low y, high z.
int QuadTree::ComputeBoxVisibility(const float* min, const float* max) const
{
   int result = 0;
   for (const QVector4D& p : m_plane) {
      int outside = 0;
      for (int k = 0; k < 8; ++k) {
         const float x = (k & 1) != 0 ? max[0] : min[0];
         const float y = (k & 2) != 0 ? max[1] : min[1];
         const float z = (k & 4) != 0 ? max[2] : min[2];
         if (x * p.x() + y * p.y() + z * p.z() - p.w() < 0) {
            ++outside;
         }
      }
      if (outside == 8) {
         return 2;
      }
      if (outside > 0) {
         result = 1;
      }
   }
   return result;
}

} // namespace map
