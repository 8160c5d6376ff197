#pragma once

#include "gl/map/PartialSphereRenderer.h"

#include <QMatrix4x4>

#include <memory>

class QObject;

namespace opengl {

class FullSphereRenderer;

// The map item's earth background: the shared globe with the item's own
// terrain patch over it.
class SphereRenderer
{
public:
   // The globe belongs to the global chart item, which initialises it.
   SphereRenderer(const AbstractEarthSource& source, FullSphereRenderer* globe);

   void Initialize(QObject* parent) { m_partial->Initialize(parent); }
   bool Update(const qxz::TileArea4x4& window) { return m_partial->Update(window); }
   // Leaves face culling on (front faces clockwise) and blending on for the
   // layers drawn after it.
   void Render(const QMatrix4x4& matrix);

   PartialSphereRenderer& GetPartial() noexcept { return *m_partial; }

private:
   FullSphereRenderer* m_globe;
   std::unique_ptr<PartialSphereRenderer> m_partial;
};

} // namespace opengl
