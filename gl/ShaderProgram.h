#pragma once

#include <QByteArray>
#include <QMatrix4x4>
#include <QOpenGLShaderProgram>
#include <QString>

// One vertex and one fragment shader file of the shader folder, with the
// transform uniform glu_matrix and a fixed set of attribute arrays.
namespace opengl {

class TextureAtlas;

class ShaderProgramCommon : public QOpenGLShaderProgram
{
public:
   // The folder prefix of every shader file; ends with a separator.
   static QString s_qsPath;
   static void SetPath(const QString& path) { s_qsPath = path; }

   // Needs the GL context current. A missing or broken file is logged and
   // leaves a program whose locations are -1.
   ShaderProgramCommon(const QString& vertexFile, const QString& fragmentFile, QObject* parent);
   // The same with text put before both sources: defines that choose a
   // variant of the files.
   ShaderProgramCommon(const QString& vertexFile, const QString& fragmentFile, const QByteArray& prefix,
                       QObject* parent);
   ~ShaderProgramCommon() override = default;

   void SetMatrix(const QMatrix4x4& matrix);
   virtual void EnableArrays(bool enable) = 0;

   int GetMatrixLocation() const noexcept { return m_matrix; }

protected:
   void EnableArray(int location, bool enable);

private:
   int m_matrix = -1;
};

// Atlas-textured triangle strips: SimpleVertex.vsh / SimpleFragment.fsh with
// VertexTexture. The lines and the atlas images each own one.
class ShaderProgramTexture : public ShaderProgramCommon
{
public:
   explicit ShaderProgramTexture(QObject* parent);
   ~ShaderProgramTexture() override = default;
   void EnableArrays(bool enable) override;

   // With the program bound and the layer's buffer of VertexTexture bound:
   // draws its first count vertices as one strip textured by the atlas on
   // unit 0. A count of 0 or less draws nothing and leaves the atlas alone.
   void DrawStrip(int count, const QMatrix4x4& matrix, const TextureAtlas* atlas);

   int m_vPos = -1;
   int m_vTex = -1;
   int m_samplerTex = -1;
};

class ShaderProgramLine : public ShaderProgramTexture
{
public:
   using ShaderProgramTexture::ShaderProgramTexture;
};

// The same files as the lines, an object of its own.
class ShaderProgramPixmap : public ShaderProgramTexture
{
public:
   using ShaderProgramTexture::ShaderProgramTexture;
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
