#pragma once

#include "gl/ShaderProgram.h"

namespace opengl::weather {

// Textured weather meshes (SimpleVertex.vsh / Weather.fsh with
// VertexTexture), their alpha scaled by the layer's opacity.
class ShaderProgramWeather : public ShaderProgramCommon
{
public:
   explicit ShaderProgramWeather(QObject* parent);
   ~ShaderProgramWeather() override = default;
   void EnableArrays(bool enable) override;
   void SetAlpha(float alpha);
   void SetSampler(int unit);

   int m_vPos = -1;
   int m_vTex = -1;
   int m_samplerTex = -1;
   int m_alpha = -1;
};

} // namespace opengl::weather
