/*
 * Links the weather shader pair and looks up its attributes and uniforms; SetAlpha and SetSampler
 * write to the program itself, so it has to be bound when they are called.
 */
#include "gl/ShaderProgramWeather.h"

namespace opengl::weather {

ShaderProgramWeather::ShaderProgramWeather(QObject* parent)
   : ShaderProgramCommon(QStringLiteral("SimpleVertex.vsh"), QStringLiteral("Weather.fsh"), parent)
{
   m_vPos = attributeLocation("gla_vPos");
   m_vTex = attributeLocation("gla_vTex");
   m_samplerTex = uniformLocation("glu_samplerTex");
   m_alpha = uniformLocation("glf_alpha");
}

void ShaderProgramWeather::EnableArrays(bool enable)
{
   EnableArray(m_vPos, enable);
   EnableArray(m_vTex, enable);
}

void ShaderProgramWeather::SetAlpha(float alpha)
{
   setUniformValue(m_alpha, alpha);
}

void ShaderProgramWeather::SetSampler(int unit)
{
   setUniformValue(m_samplerTex, unit);
}

} // namespace opengl::weather
