#pragma once

#include "gl/terrain/HeightSource.h"
#include "gl/terrain/QuadTree.h"
#include "mapdata/geo/MapBase.h"

#include <QImage>
#include <QPointF>
#include <QRgb>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace map {

// Keeps the synthetic-vision terrain ready: a quadtree mesh of the 65,536 m
// square around the aircraft and an N x N RGB565 colour texture of it,
// rebuilt on a thread of its own ("Map3DImage") whenever the aircraft has
// left the mesh centre by more than 4,000 m or a full update is asked for.
// The GL thread keeps drawing the previous mesh until the new one is
// swapped in under the terrain mutex.
class Map3DImage : public QThread
{
   Q_OBJECT

public:
   static constexpr int Spacing = 128;            // metres between samples
   static constexpr float RebuildDistance = 4000; // metres from the centre
   static constexpr int MeshCentre = 32768;
   static constexpr int ColourCount = 475; // one per 20 m from -500 m

   // n: samples per side of the grid and pixels per side of the texture.
   explicit Map3DImage(int n, HeightSource heights = {});
   ~Map3DImage() override;

   // Before the first rebuild; a source without samples leaves the ground
   // unknown.
   void SetHeightSource(HeightSource heights);
   // The priority of the rebuilds started from now on; idle unless set.
   // For tests on a machine shared with busy processes, which would starve
   // an idle rebuild for minutes: the display itself keeps it idle so that
   // the rebuild never takes time from the instruments.
   void SetRebuildPriority(QThread::Priority priority) noexcept { m_priority.store(priority); }

   // GL thread, every frame: takes the terrain mutex and returns with it
   // held whatever the result; the caller unlocks it (GetMutex) when it has
   // drawn. Starts a rebuild around the aircraft when one is due and none
   // runs; viewer gets the aircraft's mesh x and z. Null before the first
   // rebuild.
   QuadTree* AcuireTerrain(const Coordinate3D& aircraft, QPointF& viewer);
   std::mutex& GetMutex() noexcept { return m_mutex; }
   // Read it under the terrain mutex.
   const QImage& GetTexture() const noexcept { return m_texture; }
   bool HasMesh() const noexcept { return m_hasMesh.load(); }
   Coordinate2D GetMeshCentre() const;

   std::atomic<bool>& TextureReady() noexcept { return m_textureReady; }
   std::atomic<bool>& FullUpdateRequested() noexcept { return m_fullUpdate; }

   // The stored form of a sample: elevation code in bits 0-11 (code x 2.5 -
   // 500 m, 0 no data), hill shade in bits 12-15.
   static std::int16_t SampleHeight(std::uint16_t sample) noexcept;
   // Colour entry (sample >> 3) & 0x1FF (past the table's end its last
   // one), darkened by the hill shade, as RGB565.
   static std::uint16_t SampleColour(std::uint16_t sample, const std::vector<QRgb>& colors) noexcept;
   // The stand-in's grid of samples at the worker's spacing around a centre,
   // hill-shaded from the field: row by row from south to north, each from
   // west to east; empty when nothing there is known.
   static std::vector<std::uint16_t> MakeSamples(const HeightField& heights, const Coordinate2D& centre, int n);
   // The worker's own colours, for a source without any.
   static std::vector<QRgb> DefaultColors();

protected:
   void run() override;

private:
   int m_n;
   mutable std::mutex m_mutex;
   HeightSource m_heights;
   Coordinate2D m_centre{0, 0};
   Coordinate2D m_requested{0, 0};
   std::atomic<bool> m_stop{false};
   std::atomic<bool> m_textureReady{false};
   std::atomic<bool> m_fullUpdate{false};
   std::atomic<bool> m_hasMesh{false};
   std::atomic<QThread::Priority> m_priority{QThread::IdlePriority};
   std::unique_ptr<QuadTree> m_tree;
   QImage m_texture;
};

} // namespace map
