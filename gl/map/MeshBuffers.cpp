/*
 * Owns the GL names of one mesh and its texture, and draws the mesh as a single strip. Create must
 * come first, then Upload and the caller's texture image, then Draw with the program bound. The
 * texture name doubles as the sign that all three names exist.
 */
#include "gl/map/MeshBuffers.h"

#include "gl/GlError.h"
#include "gl/ShaderProgram.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace opengl {

MeshBuffers::~MeshBuffers()
{
   // Deleting names needs a current context; without one they are left alone.
   if (m_texture != 0 && QOpenGLContext::currentContext() != nullptr) {
      QOpenGLFunctions* gl = Gl();
      gl->glDeleteBuffers(2, m_buffers.data());
      gl->glDeleteTextures(1, &m_texture);
   }
}

void MeshBuffers::Create(unsigned int textureTarget, int minFilter, int magFilter)
{
   QOpenGLFunctions* gl = Gl();
   // A repeated call keeps the names and only sets target and filters again.
   if (m_texture == 0) {
      gl->glGenBuffers(2, m_buffers.data());
      gl->glGenTextures(1, &m_texture);
   }
   m_target = textureTarget;
   gl->glBindTexture(m_target, m_texture);
   gl->glTexParameteri(m_target, GL_TEXTURE_MIN_FILTER, minFilter);
   gl->glTexParameteri(m_target, GL_TEXTURE_MAG_FILTER, magFilter);
   gl->glTexParameteri(m_target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
   gl->glTexParameteri(m_target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void MeshBuffers::BindTexture() const
{
   QOpenGLFunctions* gl = Gl();
   gl->glActiveTexture(GL_TEXTURE0);
   gl->glBindTexture(m_target, m_texture);
}

void MeshBuffers::UploadBytes(const void* vertices, std::size_t bytes, const std::vector<std::uint16_t>& indices)
{
   QOpenGLFunctions* gl = Gl();
   gl->glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
   gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), vertices, GL_STATIC_DRAW);
   gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[1]);
   gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                    indices.data(), GL_STATIC_DRAW);
}

void MeshBuffers::Draw(ShaderProgramCommon& program, const Inputs& inputs, const QMatrix4x4& matrix, int count) const
{
   if (count <= 0 || m_texture == 0) {
      return;
   }
   QOpenGLFunctions* gl = Gl();
   program.SetMatrix(matrix);
   program.EnableArrays(true);
   gl->glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
   if (inputs.position >= 0) {
      // With a buffer bound, the pointer argument is a byte offset into it, so null means the
      // start of each vertex.
      gl->glVertexAttribPointer(static_cast<GLuint>(inputs.position), 3, GL_FLOAT, GL_FALSE, inputs.stride, nullptr);
   }
   if (inputs.texture >= 0) {
      // The texture coordinates follow three position floats of 4 bytes each, hence offset 12.
      gl->glVertexAttribPointer(static_cast<GLuint>(inputs.texture), inputs.texCoords, GL_FLOAT, GL_FALSE,
                                inputs.stride, reinterpret_cast<const void*>(12));
   }
   BindTexture();
   if (inputs.sampler >= 0) {
      program.setUniformValue(inputs.sampler, 0);
   }
   // glDrawElements reads its indices from the buffer bound here, starting at offset 0.
   gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[1]);
   gl->glDrawElements(GL_TRIANGLE_STRIP, count, GL_UNSIGNED_SHORT, nullptr);
   program.EnableArrays(false);
}

} // namespace opengl
