#include "gl/map/ShaderProgramSphere.h"

namespace opengl {

ShaderProgramPartialSphere::ShaderProgramPartialSphere(QObject* parent)
   : ShaderProgramCommon(QStringLiteral("SimpleVertex.vsh"), QStringLiteral("SimpleFragment.fsh"), parent)
{
   m_vPos = attributeLocation("gla_vPos");
   m_vTex = attributeLocation("gla_vTex");
   m_samplerTex = uniformLocation("glu_samplerTex");
}

void ShaderProgramPartialSphere::EnableArrays(bool enable)
{
   EnableArray(m_vPos, enable);
   EnableArray(m_vTex, enable);
}

ShaderProgramFullSphere::ShaderProgramFullSphere(QObject* parent)
   : ShaderProgramCommon(QStringLiteral("FullSphere.vsh"), QStringLiteral("FullSphere.fsh"), parent)
{
   m_vPos = attributeLocation("vPos");
   m_vTex = attributeLocation("vTex");
   m_samTex = uniformLocation("samTex");
}

void ShaderProgramFullSphere::EnableArrays(bool enable)
{
   EnableArray(m_vPos, enable);
   EnableArray(m_vTex, enable);
}

} // namespace opengl
