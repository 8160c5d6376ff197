/*
 * Looks up the terrain shader's position attribute and texture uniform once at construction, then
 * switches the vertex array of that attribute on request.
 */
#include "panel/items/attitude/ShaderProgramTerrain.h"

namespace panel::item {

ShaderProgramTerrain::ShaderProgramTerrain(QObject* parent)
   : ShaderProgramCommon(QStringLiteral("Terrain.vsh"), QStringLiteral("Terrain.fsh"), parent)
{
   m_vPos = attributeLocation("gla_vPos");
   m_samplerTex = uniformLocation("glu_samplerTex");
}

void ShaderProgramTerrain::EnableArrays(bool enable)
{
   EnableArray(m_vPos, enable);
}

} // namespace panel::item
