#pragma once

#include <list>
#include <vector>

// Floating-point polygons and the classic algorithms that cut them into
// triangles or convex pieces. Outer boundaries have orientation +1
// (counter-clockwise with the y axis up, clockwise on a y-down screen),
// holes -1. Point ids travel with the points through every algorithm.
namespace geometry {

struct TPPLPoint
{
   double x = 0;
   double y = 0;
   int id = 0;

   TPPLPoint operator+(const TPPLPoint& p) const { return {x + p.x, y + p.y, id}; }
   TPPLPoint operator-(const TPPLPoint& p) const { return {x - p.x, y - p.y, id}; }
   TPPLPoint operator*(double f) const { return {x * f, y * f, id}; }
   TPPLPoint operator/(double f) const { return {x / f, y / f, id}; }
   // Points compare by coordinates only.
   bool operator==(const TPPLPoint& p) const { return x == p.x && y == p.y; }
   bool operator!=(const TPPLPoint& p) const { return !(*this == p); }
};

class TPPLPoly
{
public:
   TPPLPoly() = default;

   // No points, not a hole.
   void Clear();
   // Clears, then makes room for n points to be filled by the caller.
   void Init(long n);
   void Triangle(const TPPLPoint& p1, const TPPLPoint& p2, const TPPLPoint& p3);

   long GetNumPoints() const noexcept { return static_cast<long>(m_points.size()); }
   bool IsHole() const noexcept { return m_hole; }
   void SetHole(bool hole) noexcept { m_hole = hole; }
   TPPLPoint& GetPoint(long i) { return m_points[static_cast<std::size_t>(i)]; }
   const TPPLPoint& GetPoint(long i) const { return m_points[static_cast<std::size_t>(i)]; }
   TPPLPoint& operator[](long i) { return GetPoint(i); }
   const TPPLPoint& operator[](long i) const { return GetPoint(i); }
   std::vector<TPPLPoint>& GetPoints() noexcept { return m_points; }
   const std::vector<TPPLPoint>& GetPoints() const noexcept { return m_points; }

   // Sign of the shoelace sum: +1, -1, or 0 (zero sum or no points).
   int GetOrientation() const noexcept;
   // Reverses the points when the orientation is not 0 and differs.
   void SetOrientation(int orientation);
   void Invert();

private:
   std::vector<TPPLPoint> m_points;
   bool m_hole = false;
};

using TPPLPolyList = std::list<TPPLPoly>;

// Every method returns 1 on success and 0 when the polygon was invalid for
// it (too few points, wrong orientation, self-intersection, no bridge for a
// hole) and appends its results to the caller's list; what was appended
// before a failure stays there.
class TPPLPartition
{
public:
   // Ear clipping of one simple polygon (orientation +1) into n - 2
   // triangles; the sharpest ear is clipped first, the lower index on ties.
   int Triangulate_EC(const TPPLPoly& poly, TPPLPolyList* triangles);
   // RemoveHoles, then Triangulate_EC on each polygon.
   int Triangulate_EC(const TPPLPolyList& polys, TPPLPolyList* triangles);

   // Minimum-weight triangulation (total diagonal length), cubic in n.
   int Triangulate_OPT(const TPPLPoly& poly, TPPLPolyList* triangles);

   // Y-monotone pieces of polygons with holes, by a top-to-bottom sweep.
   int MonotonePartition(const TPPLPolyList& polys, TPPLPolyList* monotonePolys);
   // Triangulation of one y-monotone polygon.
   int TriangulateMonotone(const TPPLPoly& poly, TPPLPolyList* triangles);
   int Triangulate_MONO(const TPPLPoly& poly, TPPLPolyList* triangles);
   int Triangulate_MONO(const TPPLPolyList& polys, TPPLPolyList* triangles);

   // Hertel-Mehlhorn: at most four times the fewest convex pieces.
   int ConvexPartition_HM(const TPPLPoly& poly, TPPLPolyList* parts);
   int ConvexPartition_HM(const TPPLPolyList& polys, TPPLPolyList* parts);
   // The fewest convex pieces (diagonals only).
   int ConvexPartition_OPT(const TPPLPoly& poly, TPPLPolyList* parts);

   // Joins every hole to an outer polygon by a bridge, leaving only outer
   // polygons.
   int RemoveHoles(const TPPLPolyList& polys, TPPLPolyList* outPolys);

   // Predicates; cross(a, b, c) = (c.y - a.y)(b.x - a.x) - (c.x - a.x)(b.y - a.y).
   static bool IsConvex(const TPPLPoint& a, const TPPLPoint& b, const TPPLPoint& c);
   static bool IsReflex(const TPPLPoint& a, const TPPLPoint& b, const TPPLPoint& c);
   // A point on a side of the triangle counts as inside.
   static bool IsInside(const TPPLPoint& a, const TPPLPoint& b, const TPPLPoint& c, const TPPLPoint& p);
   // p within the cone at corner b between the edges to a and c.
   static bool InCone(const TPPLPoint& a, const TPPLPoint& b, const TPPLPoint& c, const TPPLPoint& p);
   // Whether two segments cross; segments sharing an end point do not.
   static int Intersects(const TPPLPoint& p11, const TPPLPoint& p12, const TPPLPoint& p21, const TPPLPoint& p22);
   static TPPLPoint Normalize(const TPPLPoint& p);
   static double Distance(const TPPLPoint& a, const TPPLPoint& b);
   static bool Below(const TPPLPoint& a, const TPPLPoint& b);

private:
   // Removes the holes, then runs a one-polygon method on each polygon left.
   using SinglePolygonMethod = int (TPPLPartition::*)(const TPPLPoly&, TPPLPolyList*);
   int EachWithoutHoles(const TPPLPolyList& polys, TPPLPolyList* out, SinglePolygonMethod method);
};

} // namespace geometry
