#pragma once

#include <QMatrix4x4>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace opengl {

class ShaderProgramCommon;

// The vertex and index buffer of one map-layer mesh drawn as a single
// 16-bit indexed triangle strip with one texture on unit 0. GL thread only;
// destroyed with the context current (a missing context leaves the names).
class MeshBuffers
{
public:
   // Where a program takes the mesh's attributes and its sampler.
   struct Inputs
   {
      int position = -1; // 3 floats at offset 0
      int texture = -1;  // texCoords floats at offset 12
      int texCoords = 2;
      int stride = 20;
      int sampler = -1;
   };

   MeshBuffers() = default;
   ~MeshBuffers();
   MeshBuffers(const MeshBuffers&) = delete;
   MeshBuffers& operator=(const MeshBuffers&) = delete;

   // Creates the two buffers and a texture of the target once, then sets
   // the texture's filters, clamped to its edges.
   void Create(unsigned int textureTarget, int minFilter, int magFilter);
   bool IsCreated() const noexcept { return m_texture != 0; }
   unsigned int GetTexture() const noexcept { return m_texture; }
   void BindTexture() const;

   template <typename Vertex>
   void Upload(const std::vector<Vertex>& vertices, const std::vector<std::uint16_t>& indices)
   {
      UploadBytes(vertices.data(), vertices.size() * sizeof(Vertex), indices);
   }

   // With the program bound: matrix, arrays, texture unit 0 and count
   // indices as one strip; nothing for a count of 0 or less.
   void Draw(ShaderProgramCommon& program, const Inputs& inputs, const QMatrix4x4& matrix, int count) const;

private:
   void UploadBytes(const void* vertices, std::size_t bytes, const std::vector<std::uint16_t>& indices);

   std::array<unsigned int, 2> m_buffers{};
   unsigned int m_texture = 0;
   unsigned int m_target = 0;
};

} // namespace opengl
