/*
 * Draws the globe, then the patch. With depth testing off the later draw covers the earlier one,
 * so this order matters, and culling removes the globe's far side. Without a globe the patch is
 * drawn alone.
 */
#include "gl/map/SphereRenderer.h"

#include "gl/GlError.h"
#include "gl/map/FullSphereRenderer.h"

#include <QOpenGLFunctions>

namespace opengl {

SphereRenderer::SphereRenderer(const AbstractEarthSource& source, FullSphereRenderer* globe)
   : m_globe(globe), m_partial(std::make_unique<PartialSphereRenderer>(source))
{
}

void SphereRenderer::Render(const QMatrix4x4& matrix)
{
   QOpenGLFunctions* gl = Gl();
   gl->glEnable(GL_CULL_FACE);
   gl->glFrontFace(GL_CW);
   gl->glDisable(GL_DEPTH_TEST);
   gl->glDisable(GL_BLEND);
   if (m_globe != nullptr) {
      m_globe->Render(matrix);
   }
   m_partial->Render(matrix);
   gl->glEnable(GL_BLEND);
   gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

} // namespace opengl
