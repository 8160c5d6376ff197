#pragma once

#include "gl/ShaderProgram.h"

namespace opengl {

// The terrain patch: SimpleVertex.vsh / SimpleFragment.fsh with
// VertexTexture and its own 2-D texture on unit 0.
class ShaderProgramPartialSphere : public ShaderProgramCommon
{
public:
   explicit ShaderProgramPartialSphere(QObject* parent);
   ~ShaderProgramPartialSphere() override = default;
   void EnableArrays(bool enable) override;

   int m_vPos = -1;
   int m_vTex = -1;
   int m_samplerTex = -1;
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
