#pragma once

#include "gl/TriangulatePolyline.h"
#include "gl/Vertex.h"

#include <QRectF>
#include <QVector3D>

#include <array>
#include <vector>

namespace opengl {

// Builds textured triangle strips of wide lines; strips are joined by
// degenerate triangles into one. The pen is a rectangle of the atlas whose
// middle column is the cross-section and whose halves are the caps.
class Lines
{
public:
   void Add(const std::vector<geometry::Vector2D<float>>& points, float depth, float width, const QRectF& pen,
            bool caps);
   void Add(const std::vector<QVector3D>& points, float width, const QRectF& pen, bool caps);
   void AddSphere(const std::vector<map::Coordinate2D>& points, float width, const QRectF& pen, bool caps);
   // A square symbol of side size x earth radius metres, north up.
   void AddSpherePoint(const map::Coordinate2D& point, float size, const QRectF& pen);
   // Starts a new strip, joined to the one before by two repeated vertices.
   void PushFirst(const VertexTexture& v);

   std::vector<VertexTexture>& GetVertices() noexcept { return m_vertices; }
   const std::vector<VertexTexture>& GetVertices() const noexcept { return m_vertices; }

private:
   void SetPen(const QRectF& pen);
   // Texture point of strip vertex k of n.
   const std::array<float, 2>& GetTex(std::size_t k, std::size_t n, bool caps) const;
   void Append(std::size_t k, const VertexTexture& v);

   std::vector<VertexTexture> m_vertices;
   std::array<std::array<float, 2>, 6> m_tex{};
   TriangulatePolyline2D m_plane;
   TriangulateSpherePolyline m_sphere;
};

} // namespace opengl
