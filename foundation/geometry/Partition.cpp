/*
 * Cuts double-precision polygons into triangles, y-monotone pieces or convex pieces, with the
 * interior expected on the left of a ring's direction. The list versions of ear clipping and of
 * the greedy convex cut first splice holes into outer rings; the monotone route takes holes as
 * clockwise rings and ties them in with diagonals during a sweep. The two optimal methods fill
 * tables over sub-chains i..j of one ring and then walk them back into pieces. The cutting methods
 * return 1 on success and 0 on failure and append to the output list, where a failed call may
 * leave pieces it had already finished.
 */
#include "foundation/geometry/Partition.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <deque>
#include <limits>
#include <numbers>
#include <utility>

namespace geometry {

namespace {

double Cross(const TPPLPoint& a, const TPPLPoint& b, const TPPLPoint& c)
{
   // Twice the signed area of the triangle, positive for a left turn with y up: (0,0), (1,0),
   // (0,1) gives 1. IsConvex and IsReflex, and through them InCone and IsInside, take their sign
   // convention from here.
   return (c.y - a.y) * (b.x - a.x) - (c.x - a.x) * (b.y - a.y);
}

double Dot(const TPPLPoint& a, const TPPLPoint& b)
{
   return a.x * b.x + a.y * b.y;
}

TPPLPoly MakeTriangle(const TPPLPoint& a, const TPPLPoint& b, const TPPLPoint& c)
{
   TPPLPoly t;
   t.Triangle(a, b, c);
   return t;
}

TPPLPoly MakePoly(std::vector<TPPLPoint> points)
{
   TPPLPoly p;
   p.GetPoints() = std::move(points);
   return p;
}

// Working vertex of the ear clipper.
struct PartitionVertex
{
   // Cleared when the vertex is clipped. It stays in the array, because the neighbours link to
   // each other by pointer.
   bool isActive = true;
   bool isConvex = false;
   bool isEar = false;
   TPPLPoint p;
   // Cosine of the corner's angle, so larger means sharper: 0 at a right angle, 0.5 at 60 degrees.
   double angle = 0;
   PartitionVertex* previous = nullptr;
   PartitionVertex* next = nullptr;
};

// Recomputes the cached state of one corner from its current links. It has to run again for both
// neighbours of a clipped ear, because their corners have changed.
void UpdateVertex(PartitionVertex& v, const std::vector<PartitionVertex>& all)
{
   const TPPLPoint& u = v.previous->p;
   const TPPLPoint& w = v.next->p;
   v.isConvex = TPPLPartition::IsConvex(u, v.p, w);
   v.angle = Dot(TPPLPartition::Normalize(u - v.p), TPPLPartition::Normalize(w - v.p));
   v.isEar = false;
   if (!v.isConvex) {
      return;
   }
   v.isEar = true;
   for (const PartitionVertex& k : all) {
      // Compared by position, not by identity: a ring with a spliced-in hole repeats the bridge
      // ends, and such a copy lying on a corner would otherwise count as inside, since IsInside
      // includes the border.
      if (k.p == u || k.p == v.p || k.p == w) {
         continue;
      }
      if (TPPLPartition::IsInside(u, v.p, w, k.p)) {
         v.isEar = false;
         return;
      }
   }
}

// Whether the chord i-j (i < j, not neighbours) is a diagonal of the ring:
// inside the cones at both ends and crossing no edge.
bool IsDiagonal(const std::vector<TPPLPoint>& pts, std::size_t i, std::size_t j)
{
   // The cone tests reject chords that run through the outside, which the edge loop alone can
   // miss: a chord over a notch may meet the ring at its two ends and nowhere else. Edges that end
   // in i or j give no hit, because Intersects ignores shared end points.
   const std::size_t n = pts.size();
   if (!TPPLPartition::InCone(pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n], pts[j])) {
      return false;
   }
   if (!TPPLPartition::InCone(pts[(j + n - 1) % n], pts[j], pts[(j + 1) % n], pts[i])) {
      return false;
   }
   for (std::size_t k = 0; k < n; ++k) {
      if (TPPLPartition::Intersects(pts[i], pts[j], pts[k], pts[(k + 1) % n]) != 0) {
         return false;
      }
   }
   return true;
}

// Upper-triangle table of visible chords; neighbours and the closing edge
// count as visible.
std::vector<std::vector<char>> VisibilityTable(const std::vector<TPPLPoint>& pts)
{
   const std::size_t n = pts.size();
   // Cells with i < j are filled and the rest stay 0, so the smaller index has to come first in a
   // lookup.
   std::vector<std::vector<char>> visible(n, std::vector<char>(n, 0));
   for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = i + 1; j < n; ++j) {
         visible[i][j] = (j == i + 1 || (i == 0 && j == n - 1)) ? 1 : (IsDiagonal(pts, i, j) ? 1 : 0);
      }
   }
   return visible;
}

// ---------------------------------------------------------------------------
// Monotone partition

enum class VertexType
{
   Regular,
   Start,
   End,
   // Both neighbours are lower and the corner is reflex: the sweep meets it inside an open region,
   // which a diagonal going up must divide.
   Split,
   // Both neighbours are higher and the corner is reflex: two regions join here, and the diagonal
   // going down has to wait for a later vertex.
   Merge
};

struct MonotoneVertex
{
   TPPLPoint p;
   // Indices into one array shared by all rings. The links stay within their own ring, while the
   // sweep sees outer rings and holes together.
   std::size_t previous = 0;
   std::size_t next = 0;
   VertexType type = VertexType::Regular;
};

// Sweep order: greater y first, then greater x.
struct VertexSorter
{
   const std::vector<MonotoneVertex>* vertices;
   bool operator()(std::size_t a, std::size_t b) const
   {
      const TPPLPoint& pa = (*vertices)[a].p;
      const TPPLPoint& pb = (*vertices)[b].p;
      if (pa.y != pb.y) {
         return pa.y > pb.y;
      }
      if (pa.x != pb.x) {
         return pa.x > pb.x;
      }
      // Points at the same place are ordered by index, which keeps the order strict and
      // repeatable.
      return a < b;
   }
};

// An edge crossing the sweep line: from vertex index `from` to its next.
struct ScanLineEdge
{
   std::size_t from = 0;
   // The vertex a diagonal from the next event at this edge would go to: the edge's own upper end
   // at first, then the latest vertex that had this edge directly to its left.
   std::size_t helper = 0;
};

// The x where the edge a-b meets the horizontal line at y. A horizontal
// edge gives its lower end in sweep order (the smaller x).
double XAt(const TPPLPoint& a, const TPPLPoint& b, double y)
{
   if (a.y == b.y) {
      return std::min(a.x, b.x);
   }
   return a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
}

// A diagonal of the sweep: two vertex indices.
using Diagonal = std::pair<std::size_t, std::size_t>;

void AddDiagonal(std::vector<Diagonal>& diagonals, std::size_t a, std::size_t b)
{
   diagonals.emplace_back(a, b);
}

// Interior half-edges (polygon edges in their direction, diagonals both
// ways) walked into faces with the interior on their left.
bool ExtractFaces(const std::vector<MonotoneVertex>& vertices, const std::vector<Diagonal>& diagonals,
                  TPPLPolyList* out)
{
   const std::size_t n = vertices.size();
   struct HalfEdge
   {
      std::size_t to;
      double angle;
      bool used;
   };
   std::vector<std::vector<HalfEdge>> outgoing(n);
   const auto add = [&](std::size_t a, std::size_t b) {
      const TPPLPoint d = vertices[b].p - vertices[a].p;
      outgoing[a].push_back({b, std::atan2(d.y, d.x), false});
   };
   // A polygon edge is entered in its ring direction alone, so the outside has no half-edges and
   // yields no face. A diagonal has interior on both sides and therefore needs both directions.
   for (std::size_t v = 0; v < n; ++v) {
      add(v, vertices[v].next);
   }
   for (const auto& [a, b] : diagonals) {
      add(a, b);
      add(b, a);
   }
   constexpr double TwoPi = 2 * std::numbers::pi;
   for (std::size_t start = 0; start < n; ++start) {
      for (std::size_t e = 0; e < outgoing[start].size(); ++e) {
         // A half-edge borders a single face, so a used one belongs to a face already walked.
         if (outgoing[start][e].used) {
            continue;
         }
         std::vector<TPPLPoint> face;
         std::size_t u = start;
         std::size_t he = e;
         // Every half-edge is walked once, so a face has at most that many.
         for (std::size_t guard = 0; guard <= n + 2 * diagonals.size(); ++guard) {
            HalfEdge& h = outgoing[u][he];
            // The walk has come back to a half-edge it has used: the face is closed.
            if (h.used) {
               break;
            }
            h.used = true;
            face.push_back(vertices[u].p);
            const std::size_t v = h.to;
            // Next: the first outgoing half-edge clockwise from v -> u.
            const TPPLPoint back = vertices[u].p - vertices[v].p;
            const double ref = std::atan2(back.y, back.x);
            std::size_t bestIndex = outgoing[v].size();
            double bestTurn = 0;
            for (std::size_t k = 0; k < outgoing[v].size(); ++k) {
               const HalfEdge& c = outgoing[v][k];
               // Clockwise turn from the way back, brought into (0, 2 pi]. Arriving eastward, ref
               // is pi: a way north (pi/2) turns by pi/2 and a way south (-pi/2) by 3 pi/2. North
               // wins as the leftmost way, which keeps the face on the left.
               double turn = ref - c.angle;
               while (turn <= 0) {
                  turn += TwoPi;
               }
               while (turn > TwoPi) {
                  turn -= TwoPi;
               }
               if (c.to == u) {
                  turn = TwoPi; // turning back only as the last resort
               }
               if (bestIndex == outgoing[v].size() || turn < bestTurn) {
                  bestIndex = k;
                  bestTurn = turn;
               }
            }
            if (bestIndex == outgoing[v].size()) {
               return false;
            }
            u = v;
            he = bestIndex;
         }
         TPPLPoly poly = MakePoly(std::move(face));
         const int orientation = poly.GetOrientation();
         if (orientation < 0) {
            return false; // a hole left unconnected
         }
         // A face of zero area is dropped without failing the call.
         if (orientation > 0) {
            out->push_back(std::move(poly));
         }
      }
   }
   return true;
}

// ---------------------------------------------------------------------------
// Optimal convex partition

// One way of cutting the sub-polygon i..j: p and q are the neighbours of i
// and j in the piece that holds the chord i-j.
struct ConvexEntry
{
   std::size_t p = 0;
   std::size_t q = 0;
   bool merged = false;   // the piece continues the top piece of i..q
   std::size_t child = 0; // which entry of i..q it continues
};

// The state of the sub-polygon i..j.
struct DPState2
{
   int cost = -1; // pieces; -1 when i..j cannot be cut into convex pieces
   std::vector<ConvexEntry> entries;
};

struct ConvexTable
{
   std::size_t n = 0;
   std::vector<DPState2> states;

   // Row-major with i < j. Neighbours (j = i + 1) keep the cost -1 here; the lambdas of
   // ConvexPartition_OPT treat them as usable edges of cost 0, so a direct read must exclude them
   // first.
   int& Cost(std::size_t i, std::size_t j) { return states[i * n + j].cost; }
   std::vector<ConvexEntry>& Entries(std::size_t i, std::size_t j) { return states[i * n + j].entries; }
};

// Offers a way of cutting with its cost: the cheapest ways are kept.
void UpdateState(int& best, std::vector<ConvexEntry>& candidates, int cost, const ConvexEntry& e)
{
   if (cost < best) {
      best = cost;
      candidates.clear();
   }
   // Ties are all kept: of two equally cheap ways, one may later merge with the next triangle
   // where the other would make a reflex corner.
   if (cost == best) {
      candidates.push_back(e);
   }
}

// Turns the finished table back into vertex lists by recursion. Build returns the piece that holds
// the chord i-j and is still open to growth, while sub-polygons cut off from it go through
// EmitFull into the output.
class ConvexBuilder
{
public:
   explicit ConvexBuilder(ConvexTable& table) : m_table(table) {}

   // The vertices of the top piece of i..j for the given entry; the other
   // pieces go to the output.
   std::vector<std::size_t> Build(std::size_t i, std::size_t j, const ConvexEntry& e)
   {
      if (j > e.q + 1) {
         EmitFull(e.q, j);
      }
      std::vector<std::size_t> chain;
      // For a convex quad 0..3 the entry of 0..3 has q = 2 and merged set. Build(0, 2) starts with
      // {0, 1} and appends 2, then this call appends 3, giving the one piece {0, 1, 2, 3}. Without
      // merging, the chain would start anew as {0, 2} and 0..2 would become a piece of its own.
      if (e.merged) {
         chain = Build(i, e.q, m_table.Entries(i, e.q)[e.child]);
      } else {
         if (e.q > i + 1) {
            EmitFull(i, e.q);
         }
         chain = {i, e.q};
      }
      chain.push_back(j);
      return chain;
   }

   // The kept entries of i..j all have the same cost, so the first serves as well as another when
   // nothing is going to merge with it. The list must not be empty, which holds for chords that
   // passed the usable test.
   void EmitFull(std::size_t i, std::size_t j) { m_pieces.push_back(Build(i, j, m_table.Entries(i, j).front())); }

   std::vector<std::vector<std::size_t>> TakePieces() { return std::move(m_pieces); }

private:
   ConvexTable& m_table;
   std::vector<std::vector<std::size_t>> m_pieces;
};

} // namespace

// ---------------------------------------------------------------------------
// TPPLPoly

void TPPLPoly::Clear()
{
   m_points.clear();
   m_hole = false;
}

void TPPLPoly::Init(long n)
{
   Clear();
   // A negative count gives an empty polygon rather than a huge size after the cast.
   m_points.resize(static_cast<std::size_t>(std::max(n, 0L)));
}

void TPPLPoly::Triangle(const TPPLPoint& p1, const TPPLPoint& p2, const TPPLPoint& p3)
{
   // Goes through Clear so that the hole flag is reset along with the points.
   Clear();
   m_points = {p1, p2, p3};
}

int TPPLPoly::GetOrientation() const noexcept
{
   // The sign of the shoelace sum: 1 for counter-clockwise with y up, -1 for clockwise, 0 without
   // area. An empty ring skips the loop, so the modulo does not meet n = 0.
   const std::size_t n = m_points.size();
   double area = 0;
   for (std::size_t i = 0; i < n; ++i) {
      const TPPLPoint& a = m_points[i];
      const TPPLPoint& b = m_points[(i + 1) % n];
      area += a.x * b.y - a.y * b.x;
   }
   return area > 0 ? 1 : (area < 0 ? -1 : 0);
}

void TPPLPoly::SetOrientation(int orientation)
{
   const int current = GetOrientation();
   // Reversing a ring without area would not give it a direction, so it is left as it is.
   if (current != 0 && current != orientation) {
      Invert();
   }
}

void TPPLPoly::Invert()
{
   std::reverse(m_points.begin(), m_points.end());
}

// ---------------------------------------------------------------------------
// Predicates

bool TPPLPartition::IsConvex(const TPPLPoint& a, const TPPLPoint& b, const TPPLPoint& c)
{
   return Cross(a, b, c) > 0;
}

bool TPPLPartition::IsReflex(const TPPLPoint& a, const TPPLPoint& b, const TPPLPoint& c)
{
   return Cross(a, b, c) < 0;
}

bool TPPLPartition::IsInside(const TPPLPoint& a, const TPPLPoint& b, const TPPLPoint& c, const TPPLPoint& p)
{
   // For a counter-clockwise triangle, a left turn a -> p -> b puts p outside the edge a-b. Since
   // IsConvex is strict, points on the border count as inside.
   return !(IsConvex(a, p, b) || IsConvex(b, p, c) || IsConvex(c, p, a));
}

bool TPPLPartition::InCone(const TPPLPoint& a, const TPPLPoint& b, const TPPLPoint& c, const TPPLPoint& p)
{
   // At a convex corner p must lie left of both edges, at a reflex or straight one left of either
   // is enough. The tests are strict, so at a convex corner a point along one of the edges is not
   // in the cone.
   if (IsConvex(a, b, c)) {
      return IsConvex(a, b, p) && IsConvex(b, c, p);
   }
   return IsConvex(a, b, p) || IsConvex(b, c, p);
}

int TPPLPartition::Intersects(const TPPLPoint& p11, const TPPLPoint& p12, const TPPLPoint& p21, const TPPLPoint& p22)
{
   // Segments that share an end do not count as crossing. The visibility tests rely on this, since
   // their chords start and end on ring vertices.
   if (p11 == p21 || p11 == p22 || p12 == p21 || p12 == p22) {
      return 0;
   }
   const TPPLPoint n{p12.y - p11.y, p11.x - p12.x, 0};
   const TPPLPoint m{p22.y - p21.y, p21.x - p22.x, 0};
   // The dot products with the normal m tell on which side of the second segment's line each end
   // lies. A positive product means the same side; zero, an end on the line, goes on and can count
   // as a hit.
   if (Dot(p11 - p21, m) * Dot(p12 - p21, m) > 0) {
      return 0;
   }
   if (Dot(p21 - p11, n) * Dot(p22 - p11, n) > 0) {
      return 0;
   }
   return 1;
}

TPPLPoint TPPLPartition::Normalize(const TPPLPoint& p)
{
   const double length = std::sqrt(p.x * p.x + p.y * p.y);
   // A zero vector stays zero instead of being divided by its length; its cosine in UpdateVertex
   // is then 0.
   if (length == 0) {
      return {0, 0, p.id};
   }
   return p / length;
}

double TPPLPartition::Distance(const TPPLPoint& a, const TPPLPoint& b)
{
   const double dx = b.x - a.x;
   const double dy = b.y - a.y;
   return std::sqrt(dx * dx + dy * dy);
}

bool TPPLPartition::Below(const TPPLPoint& a, const TPPLPoint& b)
{
   // The strict order of the sweep: on equal y the smaller x is lower, so a horizontal edge still
   // has an upper and a lower end. It agrees with VertexSorter, which visits the higher point
   // first; changing one without the other would break the monotone code.
   return a.y < b.y || (a.y == b.y && a.x < b.x);
}

// ---------------------------------------------------------------------------
// Ear clipping

int TPPLPartition::Triangulate_EC(const TPPLPoly& poly, TPPLPolyList* triangles)
{
   const long n = poly.GetNumPoints();
   if (n < 3) {
      return 0;
   }
   if (n == 3) {
      triangles->push_back(poly);
      return 1;
   }
   const auto count = static_cast<std::size_t>(n);
   // Sized once and not grown afterwards, because previous and next point into it.
   std::vector<PartitionVertex> vertices(count);
   for (std::size_t i = 0; i < count; ++i) {
      vertices[i].p = poly.GetPoints()[i];
      vertices[i].previous = &vertices[(i + count - 1) % count];
      vertices[i].next = &vertices[(i + 1) % count];
   }
   for (PartitionVertex& v : vertices) {
      UpdateVertex(v, vertices);
   }
   // A ring of count points gives count - 3 ears and a last triangle: for 5 points, rounds 0 and 1
   // clip ears and the remaining three vertices make the third triangle.
   for (std::size_t round = 0; round + 3 < count; ++round) {
      PartitionVertex* ear = nullptr;
      for (PartitionVertex& v : vertices) {
         // The sharpest ear goes first, on equal angles the earliest in the array.
         if (v.isActive && v.isEar && (ear == nullptr || v.angle > ear->angle)) {
            ear = &v;
         }
      }
      // No ear although more than three vertices are left: the ring is given up. Triangles pushed
      // in earlier rounds stay in the list.
      if (ear == nullptr) {
         return 0;
      }
      triangles->push_back(MakeTriangle(ear->previous->p, ear->p, ear->next->p));
      ear->isActive = false;
      ear->previous->next = ear->next;
      ear->next->previous = ear->previous;
      // After the last ear the three remaining vertices form the final triangle, so their state is
      // no longer needed.
      if (round + 4 == count) {
         break;
      }
      UpdateVertex(*ear->previous, vertices);
      UpdateVertex(*ear->next, vertices);
   }
   for (const PartitionVertex& v : vertices) {
      if (v.isActive) {
         triangles->push_back(MakeTriangle(v.previous->p, v.p, v.next->p));
         break;
      }
   }
   return 1;
}

// Runs a single-polygon method over the rings left once the holes are spliced in. It stops at the
// first failure, with the output of the earlier polygons already in the list.
int TPPLPartition::EachWithoutHoles(const TPPLPolyList& polys, TPPLPolyList* out, SinglePolygonMethod method)
{
   TPPLPolyList outer;
   if (RemoveHoles(polys, &outer) == 0) {
      return 0;
   }
   for (const TPPLPoly& p : outer) {
      if ((this->*method)(p, out) == 0) {
         return 0;
      }
   }
   return 1;
}

int TPPLPartition::Triangulate_EC(const TPPLPolyList& polys, TPPLPolyList* triangles)
{
   // The parameter type of EachWithoutHoles picks the single-polygon overload here; with the list
   // overload this would call itself.
   return EachWithoutHoles(polys, triangles, &TPPLPartition::Triangulate_EC);
}

// ---------------------------------------------------------------------------
// Hole removal

int TPPLPartition::RemoveHoles(const TPPLPolyList& polys, TPPLPolyList* outPolys)
{
   // Works on a copy, so a hole that cannot be connected leaves both the input and the output list
   // untouched.
   TPPLPolyList work = polys;
   for (;;) {
      // The hole point with the greatest x over all holes.
      auto holeIt = work.end();
      std::size_t holeIndex = 0;
      for (auto it = work.begin(); it != work.end(); ++it) {
         if (!it->IsHole()) {
            continue;
         }
         const auto& pts = it->GetPoints();
         for (std::size_t i = 0; i < pts.size(); ++i) {
            // Taking the hole that reaches farthest right first means no other hole lies to the
            // right of its point. That is why the visibility test below can pass over holes.
            if (holeIt == work.end() || pts[i].x > holeIt->GetPoints()[holeIndex].x) {
               holeIt = it;
               holeIndex = i;
            }
         }
      }
      if (holeIt == work.end()) {
         break;
      }
      const TPPLPoint holePoint = holeIt->GetPoints()[holeIndex];

      // The outer vertex to the right that the hole point sees, most nearly
      // straight to the right.
      auto outerIt = work.end();
      std::size_t outerIndex = 0;
      TPPLPoint best{};
      for (auto it = work.begin(); it != work.end(); ++it) {
         if (it->IsHole()) {
            continue;
         }
         const auto& pts = it->GetPoints();
         const std::size_t n = pts.size();
         for (std::size_t i = 0; i < n; ++i) {
            const TPPLPoint& candidate = pts[i];
            if (candidate.x <= holePoint.x) {
               continue;
            }
            // The hole point must lie within the interior angle at the candidate. This also tells
            // apart the copies of a vertex that an earlier bridge has repeated, as each copy has
            // its own neighbours.
            if (!InCone(pts[(i + n - 1) % n], candidate, pts[(i + 1) % n], holePoint)) {
               continue;
            }
            // The x of a unit vector is the cosine of its angle to the right. From (0,0), the
            // point (10,0) gives 1 and (5,5) about 0.71, so the first is preferred even though it
            // is farther away.
            if (outerIt != work.end() && Normalize(best - holePoint).x > Normalize(candidate - holePoint).x) {
               continue;
            }
            bool visible = true;
            for (auto other = work.begin(); other != work.end() && visible; ++other) {
               if (other->IsHole()) {
                  continue;
               }
               const auto& op = other->GetPoints();
               for (std::size_t k = 0; k < op.size(); ++k) {
                  if (Intersects(holePoint, candidate, op[k], op[(k + 1) % op.size()]) != 0) {
                     visible = false;
                     break;
                  }
               }
            }
            // Checked after the cheaper tests, so a blocked candidate does not displace the best
            // visible one.
            if (visible) {
               outerIt = it;
               outerIndex = i;
               best = candidate;
            }
         }
      }
      if (outerIt == work.end()) {
         return 0;
      }

      const auto& outer = outerIt->GetPoints();
      const auto& hole = holeIt->GetPoints();
      std::vector<TPPLPoint> merged;
      merged.reserve(outer.size() + hole.size() + 2);
      merged.insert(merged.end(), outer.begin(), outer.begin() + static_cast<std::ptrdiff_t>(outerIndex) + 1);
      // Runs to k = size inclusive so that the hole starts and ends at its bridge point; the
      // insert after it repeats the outer vertex too. The two copies of the bridge run in opposite
      // directions and enclose no area. An outer ring and a hole of 4 points each make a ring of
      // 10.
      for (std::size_t k = 0; k <= hole.size(); ++k) {
         merged.push_back(hole[(holeIndex + k) % hole.size()]);
      }
      merged.insert(merged.end(), outer.begin() + static_cast<std::ptrdiff_t>(outerIndex), outer.end());
      *outerIt = MakePoly(std::move(merged));
      // Every pass removes one hole, so the outer loop ends. The next pass sees the merged ring as
      // an ordinary outer ring and may bridge to the vertices of this hole.
      work.erase(holeIt);
   }
   outPolys->splice(outPolys->end(), work);
   return 1;
}

// ---------------------------------------------------------------------------
// Minimum-weight triangulation

int TPPLPartition::Triangulate_OPT(const TPPLPoly& poly, TPPLPolyList* triangles)
{
   const auto& pts = poly.GetPoints();
   const std::size_t n = pts.size();
   if (n < 3) {
      return 0;
   }
   // Not const: chords that turn out to have no triangulation below them are struck out as the
   // table is filled.
   auto visible = VisibilityTable(pts);
   std::vector<double> weight(n * n, 0);
   std::vector<std::size_t> bestVertex(n * n, 0);
   // Growing gaps make sure that both shorter chains i..k and k..j are finished before i..j reads
   // them.
   for (std::size_t gap = 2; gap < n; ++gap) {
      for (std::size_t i = 0; i + gap < n; ++i) {
         const std::size_t j = i + gap;
         if (visible[i][j] == 0) {
            continue;
         }
         bool found = false;
         double minWeight = 0;
         for (std::size_t k = i + 1; k < j; ++k) {
            if (visible[i][k] == 0 || visible[k][j] == 0) {
               continue;
            }
            // Polygon edges cost nothing. A chord's length is added once, by the triangle above
            // it, so weight[i][j] covers the chords strictly inside i..j without i-j itself.
            const double d1 = k > i + 1 ? Distance(pts[i], pts[k]) : 0;
            const double d2 = j > k + 1 ? Distance(pts[k], pts[j]) : 0;
            const double w = weight[i * n + k] + weight[k * n + j] + d1 + d2;
            if (!found || w < minWeight) {
               found = true;
               minWeight = w;
               bestVertex[i * n + j] = k;
            }
         }
         if (!found) {
            visible[i][j] = 0; // nothing below this chord: unusable
            continue;
         }
         weight[i * n + j] = minWeight;
      }
   }
   // The closing edge starts out as visible; it is 0 here if no triangle could be put on it, and
   // then the whole ring has no triangulation.
   if (visible[0][n - 1] == 0) {
      return 0;
   }
   std::deque<std::pair<std::size_t, std::size_t>> chords{{0, n - 1}};
   while (!chords.empty()) {
      const auto [i, j] = chords.front();
      chords.pop_front();
      // The triangle on the chord i-j has its third corner at k, and its other two sides are
      // queued unless they are polygon edges. As i < k < j, the triangles turn the same way as the
      // ring.
      const std::size_t k = bestVertex[i * n + j];
      triangles->push_back(MakeTriangle(pts[i], pts[k], pts[j]));
      if (k > i + 1) {
         chords.emplace_back(i, k);
      }
      if (j > k + 1) {
         chords.emplace_back(k, j);
      }
   }
   return 1;
}

// ---------------------------------------------------------------------------
// Monotone partition and triangulation

int TPPLPartition::MonotonePartition(const TPPLPolyList& polys, TPPLPolyList* monotonePolys)
{
   std::vector<MonotoneVertex> v;
   for (const TPPLPoly& poly : polys) {
      const auto& pts = poly.GetPoints();
      if (pts.size() < 3) {
         return 0;
      }
      const std::size_t base = v.size();
      for (std::size_t i = 0; i < pts.size(); ++i) {
         MonotoneVertex mv;
         mv.p = pts[i];
         // The base offset keeps the wrap-around within this ring's part of the shared array.
         mv.previous = base + (i + pts.size() - 1) % pts.size();
         mv.next = base + (i + 1) % pts.size();
         v.push_back(mv);
      }
   }
   const std::size_t n = v.size();
   if (n == 0) {
      return 1;
   }
   for (MonotoneVertex& mv : v) {
      const TPPLPoint& a = v[mv.previous].p;
      const TPPLPoint& c = v[mv.next].p;
      // Convex refers to the interior on the left, so outer rings must run counter-clockwise and
      // holes clockwise; otherwise the start/split and end/merge types would be swapped.
      const bool convex = IsConvex(a, mv.p, c);
      if (Below(a, mv.p) && Below(c, mv.p)) {
         mv.type = convex ? VertexType::Start : VertexType::Split;
      } else if (Below(mv.p, a) && Below(mv.p, c)) {
         mv.type = convex ? VertexType::End : VertexType::Merge;
      } else {
         mv.type = VertexType::Regular;
      }
   }
   std::vector<std::size_t> order(n);
   for (std::size_t i = 0; i < n; ++i) {
      order[i] = i;
   }
   std::sort(order.begin(), order.end(), VertexSorter{&v});

   // Edges crossing the sweep line, each with its helper vertex. A linear
   // list: the polygons cut here are screen shapes of a few hundred points.
   std::vector<ScanLineEdge> active;
   std::vector<Diagonal> diagonals;
   const auto findEdge = [&](std::size_t from) {
      return std::find_if(active.begin(), active.end(), [from](const ScanLineEdge& e) { return e.from == from; });
   };
   // The edge directly left of vertex i (not one of its own).
   const auto leftOf = [&](std::size_t i) {
      auto best = active.end();
      double bestX = 0;
      const TPPLPoint& p = v[i].p;
      for (auto it = active.begin(); it != active.end(); ++it) {
         // The edges that meet at i pass through its own point and would otherwise be found as the
         // edge to its left.
         if (it->from == i || it->from == v[i].previous) {
            continue;
         }
         const double x = XAt(v[it->from].p, v[v[it->from].next].p, p.y);
         // Among the edges at or left of the point, the nearest one.
         if (x <= p.x && (best == active.end() || x > bestX)) {
            best = it;
            bestX = x;
         }
      }
      return best;
   };
   // Ends the edge into vertex i, joining i to a merge-vertex helper.
   const auto closeIncoming = [&](std::size_t i) {
      auto e = findEdge(v[i].previous);
      // The edge into i should have been opened at its upper end. If it is missing, the rings do
      // not turn or nest as expected, and the caller fails.
      if (e == active.end()) {
         return false;
      }
      if (v[e->helper].type == VertexType::Merge) {
         AddDiagonal(diagonals, i, e->helper);
      }
      active.erase(e);
      return true;
   };

   for (std::size_t i : order) {
      switch (v[i].type) {
      case VertexType::Start: active.push_back({i, i}); break;
      case VertexType::End:
         if (!closeIncoming(i)) {
            return 0;
         }
         break;
      case VertexType::Split: {
         auto left = leftOf(i);
         if (left == active.end()) {
            return 0;
         }
         AddDiagonal(diagonals, i, left->helper);
         // Set before the push_back below, which may move the array and invalidate left.
         left->helper = i;
         active.push_back({i, i});
         break;
      }
      case VertexType::Merge: {
         // Closing comes first because it erases from the list: an iterator from leftOf taken
         // earlier would no longer be valid. This end also handles the region right of i, while
         // the code after it handles the region on the left.
         if (!closeIncoming(i)) {
            return 0;
         }
         auto left = leftOf(i);
         if (left == active.end()) {
            return 0;
         }
         if (v[left->helper].type == VertexType::Merge) {
            AddDiagonal(diagonals, i, left->helper);
         }
         left->helper = i;
         break;
      }
      case VertexType::Regular:
         if (Below(v[i].p, v[v[i].previous].p)) {
            // Going down: the interior lies to the right.
            if (!closeIncoming(i)) {
               return 0;
            }
            active.push_back({i, i});
         } else {
            // The edge list holds just the edges with interior to their right. On a rising chain
            // no edge of i is entered; i becomes the helper of the edge across the region.
            auto left = leftOf(i);
            if (left == active.end()) {
               return 0;
            }
            if (v[left->helper].type == VertexType::Merge) {
               AddDiagonal(diagonals, i, left->helper);
            }
            left->helper = i;
         }
         break;
      }
   }
   TPPLPolyList pieces;
   // Pieces are collected apart, so a failed walk adds nothing to the caller's list.
   if (!ExtractFaces(v, diagonals, &pieces)) {
      return 0;
   }
   monotonePolys->splice(monotonePolys->end(), pieces);
   return 1;
}

int TPPLPartition::TriangulateMonotone(const TPPLPoly& poly, TPPLPolyList* triangles)
{
   const auto& pts = poly.GetPoints();
   const std::size_t n = pts.size();
   if (n < 3) {
      return 0;
   }
   if (n == 3) {
      triangles->push_back(poly);
      return 1;
   }
   std::size_t top = 0;
   std::size_t bottom = 0;
   for (std::size_t i = 1; i < n; ++i) {
      // Uses Below rather than y alone, so that horizontal edges at the top or bottom still give
      // one definite end.
      if (Below(pts[top], pts[i])) {
         top = i;
      }
      if (Below(pts[i], pts[bottom])) {
         bottom = i;
      }
   }
   // Both chains must descend from top to bottom.
   for (std::size_t i = top; i != bottom; i = (i + 1) % n) {
      // The strict test also rejects repeated points. With both chains strictly descending, the
      // merge below yields the vertices in sweep order without a sort.
      if (!Below(pts[(i + 1) % n], pts[i])) {
         return 0;
      }
   }
   for (std::size_t i = bottom; i != top; i = (i + 1) % n) {
      if (!Below(pts[i], pts[(i + 1) % n])) {
         return 0;
      }
   }
   // Merge the chains from the top down; the chain along `next` is the left
   // one for orientation +1.
   std::vector<std::size_t> order{top};
   std::vector<char> onLeft(n, 0);
   std::size_t l = (top + 1) % n;
   std::size_t r = (top + n - 1) % n;
   while (l != bottom || r != bottom) {
      // Takes the higher of the two chain heads, or the remaining chain once the other has reached
      // the bottom. The bottom itself is left out and appended after the loop.
      if (r == bottom || (l != bottom && Below(pts[r], pts[l]))) {
         onLeft[l] = 1;
         order.push_back(l);
         l = (l + 1) % n;
      } else {
         order.push_back(r);
         r = (r + n - 1) % n;
      }
   }
   order.push_back(bottom);

   const auto emit = [&](std::size_t a, std::size_t b, std::size_t c) {
      // The callers pass the corners in whichever order the stack gives; the swap makes the
      // triangle counter-clockwise.
      if (Cross(pts[a], pts[b], pts[c]) < 0) {
         std::swap(b, c);
      }
      triangles->push_back(MakeTriangle(pts[a], pts[b], pts[c]));
   };
   // The stack holds vertices already met but not yet fully cut off: a chain with the last visited
   // vertex on top.
   std::vector<std::size_t> stack{order[0], order[1]};
   for (std::size_t k = 2; k + 1 < n; ++k) {
      const std::size_t u = order[k];
      // On the opposite chain u sees the whole stack, so it is fanned against every pair on it.
      // Just the last visited vertex and u can still have uncut area below them.
      if (onLeft[u] != onLeft[stack.back()]) {
         while (stack.size() > 1) {
            const std::size_t a = stack.back();
            stack.pop_back();
            emit(u, a, stack.back());
         }
         stack.clear();
         stack.push_back(order[k - 1]);
         stack.push_back(u);
      } else {
         std::size_t last = stack.back();
         stack.pop_back();
         while (!stack.empty()) {
            const std::size_t b = stack.back();
            // On the same chain a triangle is cut as long as the corner at last opens into the
            // interior. The argument order is mirrored for the right chain, so a positive turn
            // means the same on both.
            const double turn = onLeft[u] != 0 ? Cross(pts[b], pts[last], pts[u]) : Cross(pts[u], pts[last], pts[b]);
            if (turn <= 0) {
               break;
            }
            emit(u, last, b);
            last = b;
            stack.pop_back();
         }
         stack.push_back(last);
         stack.push_back(u);
      }
   }
   // The bottom vertex ends both chains and sees whatever is left on the stack, so it closes the
   // remainder as a fan.
   const std::size_t u = order[n - 1];
   while (stack.size() > 1) {
      const std::size_t a = stack.back();
      stack.pop_back();
      emit(u, a, stack.back());
   }
   return 1;
}

int TPPLPartition::Triangulate_MONO(const TPPLPoly& poly, TPPLPolyList* triangles)
{
   return Triangulate_MONO(TPPLPolyList{poly}, triangles);
}

int TPPLPartition::Triangulate_MONO(const TPPLPolyList& polys, TPPLPolyList* triangles)
{
   TPPLPolyList monotone;
   // The rings are passed on as they are, holes included: no prior RemoveHoles is needed, but the
   // orientation has to be right.
   if (MonotonePartition(polys, &monotone) == 0) {
      return 0;
   }
   for (const TPPLPoly& p : monotone) {
      if (TriangulateMonotone(p, triangles) == 0) {
         return 0;
      }
   }
   return 1;
}

// ---------------------------------------------------------------------------
// Convex partitions

int TPPLPartition::ConvexPartition_HM(const TPPLPoly& poly, TPPLPolyList* parts)
{
   const auto& pts = poly.GetPoints();
   const std::size_t n = pts.size();
   if (n < 3) {
      return 0;
   }
   bool hasReflex = false;
   for (std::size_t i = 0; i < n && !hasReflex; ++i) {
      hasReflex = IsReflex(pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n]);
   }
   // Already convex: handed on whole, with its straight corners kept.
   if (!hasReflex) {
      parts->push_back(poly);
      return 1;
   }
   TPPLPolyList pieces;
   if (Triangulate_EC(poly, &pieces) == 0) {
      return 0;
   }
   for (auto it1 = pieces.begin(); it1 != pieces.end(); ++it1) {
      for (std::size_t i11 = 0; i11 < it1->GetPoints().size(); ++i11) {
         const auto& p1 = it1->GetPoints();
         const std::size_t n1 = p1.size();
         const std::size_t i12 = (i11 + 1) % n1;
         const TPPLPoint d1 = p1[i11];
         const TPPLPoint d2 = p1[i12];
         // The piece on the other side of the diagonal d1-d2.
         auto it2 = std::next(it1);
         std::size_t i21 = 0;
         std::size_t i22 = 0;
         for (; it2 != pieces.end(); ++it2) {
            const auto& p2 = it2->GetPoints();
            bool found = false;
            for (i21 = 0; i21 < p2.size(); ++i21) {
               i22 = (i21 + 1) % p2.size();
               // Two pieces with the same turn run along their common side in opposite directions,
               // hence the swapped ends.
               if (p2[i21] == d2 && p2[i22] == d1) {
                  found = true;
                  break;
               }
            }
            if (found) {
               break;
            }
         }
         if (it2 == pieces.end()) {
            continue;
         }
         const auto& p2 = it2->GetPoints();
         const std::size_t n2 = p2.size();
         // Dropping the diagonal joins the two angles at d1 and the two at d2. The merge is
         // allowed if neither becomes reflex; a straight corner is accepted.
         if (IsReflex(p1[(i11 + n1 - 1) % n1], d1, p2[(i22 + 1) % n2])
             || IsReflex(p2[(i21 + n2 - 1) % n2], d2, p1[(i12 + 1) % n1])) {
            continue;
         }
         std::vector<TPPLPoint> merged;
         merged.reserve(n1 + n2 - 2);
         // All of p1 from d2 round to d1, then p2 without its copies of d1 and d2: two triangles
         // give 3 + 3 - 2 = 4 points.
         for (std::size_t k = 0; k < n1; ++k) {
            merged.push_back(p1[(i12 + k) % n1]);
         }
         for (std::size_t k = 1; k + 1 < n2; ++k) {
            merged.push_back(p2[(i22 + k) % n2]);
         }
         pieces.erase(it2);
         *it1 = MakePoly(std::move(merged));
         // The increment wraps this back to 0. The references p1 and p2 are no longer valid after
         // the merge and are fetched anew.
         i11 = static_cast<std::size_t>(-1); // start over on the merged piece
      }
   }
   parts->splice(parts->end(), pieces);
   return 1;
}

int TPPLPartition::ConvexPartition_HM(const TPPLPolyList& polys, TPPLPolyList* parts)
{
   return EachWithoutHoles(polys, parts, &TPPLPartition::ConvexPartition_HM);
}

int TPPLPartition::ConvexPartition_OPT(const TPPLPoly& poly, TPPLPolyList* parts)
{
   // Straight corners and repeated points are set aside and put back into
   // the piece that holds their polygon edge: the cut is made without them.
   const auto& all = poly.GetPoints();
   std::vector<std::size_t> kept(all.size());
   for (std::size_t i = 0; i < all.size(); ++i) {
      kept[i] = i;
   }
   // Repeated until a pass removes nothing, since taking out one point gives its neighbours new
   // corners that may be straight in turn.
   for (bool removed = true; removed && kept.size() >= 3;) {
      removed = false;
      for (std::size_t k = 0; k < kept.size() && kept.size() >= 3; ++k) {
         const std::size_t m = kept.size();
         if (Cross(all[kept[(k + m - 1) % m]], all[kept[k]], all[kept[(k + 1) % m]]) == 0) {
            kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(k));
            removed = true;
            // Tests the point that moved into slot k. At k = 0 the value wraps and the loop's
            // increment brings it back to 0.
            --k;
         }
      }
   }
   const std::size_t n = kept.size();
   if (n < 3) {
      return 0;
   }
   std::vector<TPPLPoint> pts(n);
   for (std::size_t k = 0; k < n; ++k) {
      pts[k] = all[kept[k]];
   }
   // The cone and convexity tests below assume a counter-clockwise ring; a clockwise one is
   // refused, not reversed.
   if (MakePoly(pts).GetOrientation() != 1) {
      return 0;
   }

   const auto visible = VisibilityTable(pts);
   ConvexTable table;
   table.n = n;
   table.states.resize(n * n);
   // Turn a -> b -> c to the left or straight on.
   const auto notReflex = [&](std::size_t a, std::size_t b, std::size_t c) {
      return Cross(pts[a], pts[b], pts[c]) >= 0;
   };
   // Polygon edges are admitted before the cost is read, as their table cost stays -1. For longer
   // chords -1 means that no cut was found.
   const auto usable = [&](std::size_t i, std::size_t j) {
      return j == i + 1 || (visible[i][j] != 0 && table.Cost(i, j) >= 0);
   };
   const auto sub = [&](std::size_t i, std::size_t j) { return j == i + 1 ? 0 : table.Cost(i, j); };

   for (std::size_t gap = 2; gap < n; ++gap) {
      for (std::size_t i = 0; i + gap < n; ++i) {
         const std::size_t j = i + gap;
         if (visible[i][j] == 0) {
            continue;
         }
         int best = std::numeric_limits<int>::max();
         std::vector<ConvexEntry> candidates;
         for (std::size_t q = i + 1; q < j; ++q) {
            // The triangle i, q, j must have area and turn like the ring.
            if (!usable(i, q) || !usable(q, j) || Cross(pts[i], pts[q], pts[j]) <= 0) {
               continue;
            }
            const int base = sub(i, q) + sub(q, j);
            // The triangle as a new piece of its own: q is the neighbour of both i and j in it.
            UpdateState(best, candidates, base + 1, {q, q, false, 0});
            if (q > i + 1) {
               const auto& below = table.Entries(i, q);
               for (std::size_t c = 0; c < below.size(); ++c) {
                  // The triangle joins the top piece of i..q, which saves one piece, if the
                  // corners at q and i do not become reflex. Trying the i side is enough, because
                  // a convex piece can be seen as a fan of triangles from i. In a convex quad,
                  // 0..3 with q = 2 costs 2 apart and 1 merged.
                  if (notReflex(below[c].q, q, j) && notReflex(j, i, below[c].p)) {
                     UpdateState(best, candidates, base, {below[c].p, q, true, c});
                  }
               }
            }
         }
         if (candidates.empty()) {
            continue;
         }
         // Keep the ways that are narrowest at i or at j; a wider one on both
         // sides never merges where a narrower one cannot.
         std::vector<ConvexEntry>& keep = table.Entries(i, j);
         for (std::size_t a = 0; a < candidates.size(); ++a) {
            bool dominated = false;
            for (std::size_t b = 0; b < candidates.size() && !dominated; ++b) {
               if (a == b) {
                  continue;
               }
               const double atI = Cross(pts[i], pts[candidates[a].p], pts[candidates[b].p]);
               const double atJ = Cross(pts[j], pts[candidates[b].q], pts[candidates[a].q]);
               const bool sameAsB = atI == 0 && atJ == 0;
               // Two equally wide ways would rule each other out; the index comparison keeps the
               // earlier one.
               dominated = atI >= 0 && atJ >= 0 && (!sameAsB || b < a);
            }
            if (!dominated) {
               keep.push_back(candidates[a]);
            }
         }
         table.Cost(i, j) = best;
      }
   }
   if (table.Cost(0, n - 1) < 0) {
      return 0;
   }
   ConvexBuilder builder(table);
   // The closing edge 0..n-1 stands for the whole ring, so the recursion from it reaches all the
   // pieces.
   builder.EmitFull(0, n - 1);
   for (const std::vector<std::size_t>& piece : builder.TakePieces()) {
      std::vector<TPPLPoint> out;
      for (std::size_t k = 0; k < piece.size(); ++k) {
         const std::size_t a = piece[k];
         const std::size_t b = piece[(k + 1) % piece.size()];
         out.push_back(pts[a]);
         // Put back the set-aside points of the polygon edge a -> b.
         if (b == (a + 1) % n) {
            const std::size_t from = kept[a];
            const std::size_t to = kept[b];
            // With all = 0..4 and point 1 set aside, the edge from 0 to 2 gets 1 back. The modulo
            // covers the closing edge, where the set-aside points may run past the end of the
            // input.
            for (std::size_t x = (from + 1) % all.size(); x != to; x = (x + 1) % all.size()) {
               out.push_back(all[x]);
            }
         }
      }
      parts->push_back(MakePoly(std::move(out)));
   }
   return 1;
}

} // namespace geometry
