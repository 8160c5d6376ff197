#pragma once

#include "panel/AbstractItem.h"

#include <QImage>
#include <QMatrix4x4>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QVector4D>

#include <array>
#include <memory>

namespace parameter {
class Parameter;
class ParameterContainer;
} // namespace parameter

namespace map {
class Map3DImage;
}

namespace panel::item {

class AbstractFlightSource;
class AbstractTerrainSource;
class ShaderProgramTerrain;

// The artificial horizon: sky and ground bands seen from inside with the
// pitch ladder, drawn with its own perspective camera in the local pass, the
// autopilot's desired-attitude bars and pitch-limit marks, and in the
// batched pass the fixed aircraft symbol and the stale cross. All geometry
// is built once per prepare in model space; a frame only turns it.
class AHRS : public AbstractItem
{
public:
   static constexpr int TerrainTextureSize = 512;

   // position: the horizon centre's height as a fraction of the item from
   // the top. flight gives the autopilot's display data, terrain the
   // position and heights of the synthetic terrain (either may be null).
   AHRS(float position, const parameter::ParameterContainer& parameters, const AbstractFlightSource* flight,
        const AbstractTerrainSource* terrain = nullptr);
   ~AHRS() override;

   void Draw(PainterGL* painter) override;
   void RenderLocal(PainterGL* painter, PainterGL::Local local) override;
   // 1 rebuilds the terrain, 4 hides the aircraft symbol, 5 shows it.
   void Notify(unsigned int code) override;
   // A tap switches the synthetic terrain on and off.
   bool OnTouch(const QPoint& point) override;
   void Initialize(PainterGL* painter) override;
   void PrepareDraw(PainterGL* painter) override;

   void SetTerrain(bool on) noexcept { m_bTerrain = on; }
   bool IsTerrain() const noexcept { return m_bTerrain; }
   bool IsReference() const noexcept { return m_bReference; }
   // Before the first frame only (the camera is made then).
   void SetPosition(float position) noexcept { m_fPosition = position; }
   float GetPosition() const noexcept { return m_fPosition; }
   const QRectF& GetReferenceRect() const noexcept { return m_rcRef; }
   // The terrain worker (null without a terrain source) and the triangles
   // of the last terrain pass.
   map::Map3DImage* GetTerrainWorker() const noexcept { return m_upTerrain.get(); }
   int GetTerrainTriangles() const noexcept { return m_iTriangles; }

   // (1 - f) a + f b per channel, packed for the painter's areas.
   static unsigned int GetColor(QColor a, QColor b, float f);
   // The aircraft symbol for an item of the size.
   QImage CreateReferenceImage(QSize size) const;
   // The label glyph height before screen scaling for an item width.
   static float GetLabelHeight(int width);

private:
   void MakeCameras();
   void PrepareHemisphere(PainterGL* painter, int bandLayer, int ladderLayer, float sign, const QRectF& pen,
                          QColor nearColour, QColor farColour);
   void PrepareBackgroundAndMarkings(PainterGL* painter, int bandLayer, int ladderLayer);
   void PrepareReference(PainterGL* painter);
   void PrepareAPDesired(PainterGL* painter, int layer);
   void PrepareAPPitchLimit(PainterGL* painter, int layer);
   void InitTerrain(float fov);
   void RenderTerrain(float roll, float pitch);
   // Whether the terrain may be drawn from the position the source gives.
   bool HasTerrainPosition() const;

   float m_fPosition;
   const parameter::Parameter* m_pRoll;
   const parameter::Parameter* m_pPitch;
   const parameter::Parameter* m_pTrack;
   const parameter::Parameter* m_pDesiredRoll;
   const parameter::Parameter* m_pDesiredPitch;
   const AbstractFlightSource* m_flight;
   bool m_bTerrain = false;
   bool m_bReference = true;
   int m_iLayerBands = -1;
   int m_iLayerLadder = -1;
   int m_iLayerDesired = -1;
   int m_iLayerLimit = -1;
   int m_iRefImage = -1;
   QRectF m_rcRef;
   QRect m_rcGeometry;
   QMatrix4x4 m_mBands;
   QMatrix4x4 m_mLadder;
   QMatrix4x4 m_mItem;
   // The synthetic terrain.
   const AbstractTerrainSource* m_terrain;
   std::unique_ptr<map::Map3DImage> m_upTerrain;
   std::unique_ptr<ShaderProgramTerrain> m_pProgram;
   unsigned int m_uBuffer = 0;
   unsigned int m_uTexture = 0;
   QMatrix4x4 m_mTerrain;
   std::array<QVector4D, 6> m_aPlane{};
   int m_iFrame = 0;
   int m_iTriangles = 0;
   bool m_bHeights = false;
};

} // namespace panel::item
