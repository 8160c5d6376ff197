/*
 * Looks up the globe program's input locations once, after the base constructor, and switches its
 * two attribute arrays on or off around a draw.
 */
#include "gl/map/ShaderProgramSphere.h"

namespace opengl {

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
