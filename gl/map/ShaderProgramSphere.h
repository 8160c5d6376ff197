#pragma once

#include "gl/ShaderProgram.h"

namespace opengl {

// The terrain patch: the files and inputs of the textured strips
// (SimpleVertex.vsh / SimpleFragment.fsh with VertexTexture), an object of
// its own with the patch's texture on unit 0.
class ShaderProgramPartialSphere : public ShaderProgramTexture
{
public:
   using ShaderProgramTexture::ShaderProgramTexture;
};

// The globe: FullSphere.vsh / FullSphere.fsh with VertexTextureCube and a
// cube map on unit 0.
class ShaderProgramFullSphere : public ShaderProgramCommon
{
public:
   explicit ShaderProgramFullSphere(QObject* parent);
   ~ShaderProgramFullSphere() override = default;
   void EnableArrays(bool enable) override;

   int m_vPos = -1;
   int m_vTex = -1;
   int m_samTex = -1;
};

} // namespace opengl
