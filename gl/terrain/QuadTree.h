#pragma once

#include <QVector3D>
#include <QVector4D>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class QOpenGLShaderProgram;

// The synthetic-vision terrain mesh: an adaptive quadtree over a square of
// 16-bit heights whose level of detail follows the viewer. Mesh space: x and
// z in metres (0 .. 65,536 at the root, level 15), y the height in whole
// metres. A tree is built on the terrain thread and then updated and drawn
// on the GL thread under the worker's mutex, never by two threads at once.
namespace map {

class QuadSquare;

// A square's place and corner heights, handed down the tree during a walk.
struct QuadCornerData
{
   const QuadCornerData* parent = nullptr;
   QuadSquare* square = nullptr;
   int childIndex = 0;
   int level = 0;
   int x0 = 0;
   int z0 = 0;
   std::array<std::int16_t, 4> corner{}; // corners 0 (+x -z), 1 (-x -z), 2 (-x +z), 3 (+x +z)
};

// A grid of heights the tree takes in: sample (i, j) at mesh
// (x origin + i << scale, z origin + j << scale).
struct HeightMapInfo
{
   const std::int16_t* data = nullptr;
   int xOrigin = 0;
   int zOrigin = 0;
   int xSize = 0;
   int zSize = 0;
   int rowWidth = 0;
   int scale = 0;

   // Bilinear height at mesh (x, z); 0 outside the grid and on its last row
   // and column.
   float Sample(int x, int z) const noexcept;
};

// One batch of the drawn mesh: at most 65,536 vertices, so that 16-bit
// indices never wrap.
struct MeshBatch
{
   std::span<const QVector3D> vertices;
   std::span<const std::uint16_t> indices;
};
using MeshSink = std::function<void(const MeshBatch&)>;

class QuadTree;

class QuadSquare
{
public:
   // Heights from the corner data (centre and edge points averaged); the
   // corner data's square becomes this one.
   explicit QuadSquare(QuadCornerData* cd);
   ~QuadSquare();
   QuadSquare(const QuadSquare&) = delete;
   QuadSquare& operator=(const QuadSquare&) = delete;

   // The corner data of child i of the square described by cd.
   void SetupCornerData(QuadCornerData* q, const QuadCornerData& cd, int childIndex) const;
   // The square of equal size beside this one in an edge direction (0 +x,
   // 1 -z, 2 -x, 3 +z), or null.
   QuadSquare* GetNeighbor(int direction, const QuadCornerData& cd) const;

   void AddHeightMap(const QuadCornerData& cd, const HeightMapInfo& hm);
   // Errors, minimum and maximum again; returns the largest error.
   float RecomputeError(const QuadCornerData& cd);
   // Drops what the detail never needs: flattens edge points and deletes
   // squares whose error stays below the threshold.
   void StaticCullData(const QuadCornerData& cd, float detail);
   // The level of detail for the viewer (mesh coordinates).
   void Update(const QuadCornerData& cd, const QVector3D& viewer, float detail);
   float GetHeight(const QuadCornerData& cd, float x, float z) const;
   // Collects the enabled triangles inside the tree's planes into batches
   // of 16-bit indices; returns the triangle count.
   int CollectTriangles(const QuadCornerData& cd, const QuadTree& tree, const MeshSink& sink) const;
   // Draws them as GL_TRIANGLES through the program's "gla_vPos".
   int Render(const QuadCornerData& cd, const QuadTree& tree, QOpenGLShaderProgram* program) const;
   int CountNodes() const;

   std::int16_t GetCentreHeight() const noexcept { return m_y[0]; }
   std::int16_t GetEdgeHeight(int edge) const noexcept { return m_y[static_cast<std::size_t>(edge)]; }
   bool IsStatic() const noexcept { return m_static; }
   const QuadSquare* GetChild(int i) const noexcept { return m_child[static_cast<std::size_t>(i)].get(); }
   std::uint8_t GetEnabledFlags() const noexcept { return m_enabled; }

private:
   struct Collector;

   void ResetTree();
   void StaticCullAux(const QuadCornerData& cd, float detail, int targetLevel);
   void UpdateAux(const QuadCornerData& cd, const QVector3D& viewer, float detail, float centreError);
   void SetStatic(const QuadCornerData& cd);
   void EnableChild(int index, const QuadCornerData& cd);
   void CreateChild(int index, const QuadCornerData& cd);
   void EnableEdgeVertex(int index, bool incrementCount, const QuadCornerData& cd);
   QuadSquare* EnableDescendant(int count, const int* path, const QuadCornerData& cd);
   void NotifyChildDisable(const QuadCornerData& cd, int index);
   void CollectAux(const QuadCornerData& cd, const QuadTree& tree, int visibility, Collector& out) const;

   std::array<std::unique_ptr<QuadSquare>, 4> m_child;
   std::array<std::int16_t, 5> m_y{};      // 0 centre, 1..4 edge points
   std::array<std::uint16_t, 6> m_error{}; // edge points 1 and 4, children 0..3
   std::int16_t m_minY = 0;
   std::int16_t m_maxY = 0;
   std::uint8_t m_enabled = 0;                 // bits 0..3 edge points 1..4, 4..7 children
   std::array<std::uint8_t, 2> m_subEnabled{}; // enabled squares touching edge points 1 and 4
   bool m_static = false;
   bool m_dirty = false;
};

// The root square with its corner data and the six frustum planes (mesh
// space) the drawing culls against.
class QuadTree
{
public:
   // The root over 0 .. 2 << level in x and z with corner heights 0.
   explicit QuadTree(int level = 15);

   QuadCornerData& GetRootData() noexcept { return m_rootData; }
   const QuadCornerData& GetRootData() const noexcept { return m_rootData; }
   QuadSquare& GetRoot() noexcept { return *m_root; }
   const QuadSquare& GetRoot() const noexcept { return *m_root; }

   // Plane i (0..5): a point p is inside when p . normal - distance >= 0.
   void SetClippingPlane(int index, const QVector3D& normal, float distance);
   // 0 inside every plane, 1 cut by one, 2 all eight corners outside one.
   int ComputeBoxVisibility(const float* min, const float* max) const;

private:
   QuadCornerData m_rootData;
   std::unique_ptr<QuadSquare> m_root;
   std::array<QVector4D, 6> m_plane{};
};

} // namespace map
