/*
 * Loads pairs of vertex and fragment shaders, links them and keeps the locations of their uniforms
 * and attributes for drawing. The base constructor compiles, links and finds the matrix uniform;
 * each derived constructor then asks the linked program for its own names. Failures are only
 * logged, so a location may be -1 and the helpers that use one have to allow for that. DrawStrip
 * shows the order of a draw: uniforms and arrays are set on the bound program, the strip is drawn,
 * and the arrays are switched off again.
 */
#include "gl/ShaderProgram.h"

#include "foundation/log/Log.h"
#include "gl/GlError.h"
#include "gl/TextureAtlas.h"
#include "gl/Vertex.h"

#include <QFile>
#include <QOpenGLFunctions>

namespace opengl {

// Joined to the file name as it stands whenever a program is built, so SetPath has to run before
// the first program is made.
QString ShaderProgramCommon::s_qsPath;

ShaderProgramCommon::ShaderProgramCommon(const QString& vertexFile, const QString& fragmentFile, QObject* parent)
   : ShaderProgramCommon(vertexFile, fragmentFile, QByteArray(), parent)
{
}

ShaderProgramCommon::ShaderProgramCommon(const QString& vertexFile, const QString& fragmentFile,
                                         const QByteArray& prefix, QObject* parent)
   : QOpenGLShaderProgram(parent)
{
   // Prefix and file text are joined with nothing between them, so a prefix must end with its own
   // line break, or its last define runs into the first source line.
   const auto add = [this, &prefix](QOpenGLShader::ShaderType type, const QString& file) {
      if (prefix.isEmpty()) {
         return addShaderFromSourceFile(type, s_qsPath + file);
      }
      QFile source(s_qsPath + file);
      if (!source.open(QIODevice::ReadOnly)) {
         TARVO_LOG(gl, "Cannot read shader {}", file.toStdString());
         return false;
      }
      return addShaderFromSourceCode(type, prefix + source.readAll());
   };
   // Both are tried, so that the log names every broken file at once.
   const bool vertexOk = add(QOpenGLShader::Vertex, vertexFile);
   const bool fragmentOk = add(QOpenGLShader::Fragment, fragmentFile);
   // Linking is tried only when both stages compiled; otherwise log() holds what the compiler
   // reported.
   if (!vertexOk || !fragmentOk || !link()) {
      TARVO_LOG(gl, "{}", log().toStdString());
   }
   m_matrix = uniformLocation("glu_matrix");
   if (m_matrix == -1) {
      TARVO_LOG(gl, "Error: glu_matrix was not found in {}", vertexFile.toStdString());
   }
}

void ShaderProgramCommon::SetMatrix(const QMatrix4x4& matrix)
{
   if (m_matrix != -1) {
      setUniformValue(m_matrix, matrix);
   }
}

void ShaderProgramCommon::EnableArray(int location, bool enable)
{
   if (location < 0) {
      return;
   }
   if (enable) {
      enableAttributeArray(location);
   } else {
      disableAttributeArray(location);
   }
}

ShaderProgramTexture::ShaderProgramTexture(QObject* parent)
   : ShaderProgramCommon(QStringLiteral("SimpleVertex.vsh"), QStringLiteral("SimpleFragment.fsh"), parent)
{
   m_vPos = attributeLocation("gla_vPos");
   m_vTex = attributeLocation("gla_vTex");
   m_samplerTex = uniformLocation("glu_samplerTex");
}

void ShaderProgramTexture::EnableArrays(bool enable)
{
   EnableArray(m_vPos, enable);
   EnableArray(m_vTex, enable);
}

void ShaderProgramTexture::DrawStrip(int count, const QMatrix4x4& matrix, const TextureAtlas* atlas)
{
   if (count <= 0) {
      return;
   }
   QOpenGLFunctions* gl = Gl();
   SetMatrix(matrix);
   EnableArrays(true);
   // The unit is chosen first because Bind attaches the texture to whichever unit is active. With
   // a null atlas the texture already on unit 0 is used.
   gl->glActiveTexture(GL_TEXTURE0);
   if (atlas != nullptr) {
      atlas->Bind();
   }
   setUniformValue(m_samplerTex, 0);
   constexpr GLsizei Stride = sizeof(VertexTexture);
   if (m_vPos >= 0) {
      gl->glVertexAttribPointer(static_cast<GLuint>(m_vPos), 3, GL_FLOAT, GL_FALSE, Stride, nullptr);
   }
   if (m_vTex >= 0) {
      // The texture coordinates follow the three position floats, 3 * 4 = 12 bytes into each
      // vertex.
      gl->glVertexAttribPointer(static_cast<GLuint>(m_vTex), 2, GL_FLOAT, GL_FALSE, Stride,
                                reinterpret_cast<const void*>(12));
   }
   gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
   // Enabled arrays are context state, not program state, and would stay on for the next program's
   // draw.
   EnableArrays(false);
}

ShaderProgramArea::ShaderProgramArea(QObject* parent)
   : ShaderProgramCommon(QStringLiteral("ColorVertex.vsh"), QStringLiteral("ColorFragment.fsh"), parent)
{
   m_vPos = attributeLocation("gla_vPos");
   m_vCol = attributeLocation("gla_vCol2");
}

void ShaderProgramArea::EnableArrays(bool enable)
{
   EnableArray(m_vPos, enable);
   EnableArray(m_vCol, enable);
}

ShaderProgramFont::ShaderProgramFont(QObject* parent)
   : ShaderProgramCommon(QStringLiteral("FontVertex.vsh"), QStringLiteral("FontOutline.fsh"), parent)
{
   m_vPos = attributeLocation("gla_vPos");
   m_vTex = attributeLocation("gla_vTex");
   m_vOutlineColor = attributeLocation("gla_vOutlineColor");
   m_vGlyphColor = attributeLocation("gla_vGlyphColor");
   m_samplerTex = uniformLocation("glu_samplerTex");
}

void ShaderProgramFont::EnableArrays(bool enable)
{
   EnableArray(m_vPos, enable);
   EnableArray(m_vTex, enable);
   EnableArray(m_vGlyphColor, enable);
   EnableArray(m_vOutlineColor, enable);
}

} // namespace opengl
