#pragma once

#include <QMatrix4x4>
#include <QOpenGLShaderProgram>
#include <QString>

// One vertex and one fragment shader file of the shader folder, with the
// transform uniform glu_matrix and a fixed set of attribute arrays.
namespace opengl {

class ShaderProgramCommon : public QOpenGLShaderProgram
{
public:
   // The folder prefix of every shader file; ends with a separator.
   static QString s_qsPath;
   static void SetPath(const QString& path) { s_qsPath = path; }

   // Needs the GL context current. A missing or broken file is logged and
   // leaves a program whose locations are -1.
   ShaderProgramCommon(const QString& vertexFile, const QString& fragmentFile, QObject* parent);
   ~ShaderProgramCommon() override = default;

   void SetMatrix(const QMatrix4x4& matrix);
   virtual void EnableArrays(bool enable) = 0;

   int GetMatrixLocation() const noexcept { return m_matrix; }

protected:
   void EnableArray(int location, bool enable);

private:
   int m_matrix = -1;
};

// Lines: SimpleVertex.vsh / SimpleFragment.fsh with VertexTexture.
class ShaderProgramLine : public ShaderProgramCommon
{
public:
   explicit ShaderProgramLine(QObject* parent);
   ~ShaderProgramLine() override = default;
   void EnableArrays(bool enable) override;

   int m_vPos = -1;
   int m_vTex = -1;
   int m_samplerTex = -1;
};

// Atlas images: the same files as the lines, an object of its own.
class ShaderProgramPixmap : public ShaderProgramCommon
{
public:
   explicit ShaderProgramPixmap(QObject* parent);
   ~ShaderProgramPixmap() override = default;
   void EnableArrays(bool enable) override;

   int m_vPos = -1;
   int m_vTex = -1;
   int m_samplerTex = -1;
};

// Filled areas: ColorVertex.vsh / ColorFragment.fsh with VertexColor.
class ShaderProgramArea : public ShaderProgramCommon
{
public:
   explicit ShaderProgramArea(QObject* parent);
   ~ShaderProgramArea() override = default;
   void EnableArrays(bool enable) override;

   int m_vPos = -1;
   int m_vCol = -1;
};

// Text: FontVertex.vsh / FontOutline.fsh with VertexGlyph.
class ShaderProgramFont : public ShaderProgramCommon
{
public:
   explicit ShaderProgramFont(QObject* parent);
   ~ShaderProgramFont() override = default;
   void EnableArrays(bool enable) override;

   int m_vPos = -1;
   int m_vTex = -1;
   int m_vOutlineColor = -1;
   int m_vGlyphColor = -1;
   int m_samplerTex = -1;
};

} // namespace opengl
