#pragma once

#include "gl/ShaderProgram.h"

namespace panel::item {

// "Terrain.vsh" / "Terrain.fsh": the terrain mesh (mesh metres in
// "gla_vPos") coloured by the worker's texture on unit 0.
class ShaderProgramTerrain : public opengl::ShaderProgramCommon
{
public:
   explicit ShaderProgramTerrain(QObject* parent);
   ~ShaderProgramTerrain() override = default;
   void EnableArrays(bool enable) override;

   int m_vPos = -1;
   int m_samplerTex = -1;
};

} // namespace panel::item
