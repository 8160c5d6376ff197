#pragma once

#include "gl/ShaderProgramWeather.h"
#include "mapdata/geo/MapBase.h"
#include "navigation/approach/ApproachChart.h"

#include <QMatrix4x4>
#include <QString>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

namespace option {
class Maps;
}

namespace vazu::approach {

class HeaderPathList;

// The approach charts' program: the weather layer's textured meshes with
// their opacity.
class ShaderProgramApproach : public opengl::weather::ShaderProgramWeather
{
public:
   explicit ShaderProgramApproach(QObject* parent = nullptr) : ShaderProgramWeather(parent) {}
   ~ShaderProgramApproach() override = default;
};

// The approach-chart layer of the moving map: the two installed charts
// nearest the view, drawn as textured meshes while the view is close to
// the ground. Update runs on the map worker and loads charts; Render runs
// on the GL thread and uploads them once.
class ApproachChartRender
{
public:
   // Above this eye height (earth radii, about 115 km) nothing is loaded or
   // drawn.
   static constexpr float MaxEyeHeight = 0.018f;
   // Charts whose centre lies farther than this (m) are not loaded.
   static constexpr float MaxDistance = 80000.0f;
   static constexpr unsigned SlotCount = 2;

   // One display slot.
   class Chart
   {
   public:
      Chart() = default;
      ~Chart();
      Chart(const Chart&) = delete;
      Chart& operator=(const Chart&) = delete;

      // GL thread, context current; again after a new context.
      void Initialize();
      // Map worker: loads the chart (outside the lock), then swaps it in.
      void Load(const QString& path);
      void Clear();
      void ClearIfDisabled(const std::vector<std::uint32_t>& disabled);
      bool IsEqual(const FileHeader& header) const;
      bool IsEmpty() const;
      float GetDistance(const map::Coordinate2D& position) const;
      // GL thread: uploads a newly loaded chart; whether there is anything
      // to draw.
      bool CopyToVBO();
      void Render(ShaderProgramApproach* program);

      int GetIndexCount() const noexcept { return m_indexCount.load(); }
      bool IsUploadPending() const noexcept { return m_uploadPending.load(); }

   private:
      void ClearLocked();

      unsigned m_vertexBuffer = 0;
      unsigned m_indexBuffer = 0;
      unsigned m_texture = 0;
      std::atomic<int> m_indexCount{0};
      std::atomic<bool> m_uploadPending{false};
      mutable std::mutex m_mutex;
      ApproachChart m_chart;
   };

   ApproachChartRender(const HeaderPathList& list, option::Maps& maps);
   ~ApproachChartRender();
   ApproachChartRender(const ApproachChartRender&) = delete;
   ApproachChartRender& operator=(const ApproachChartRender&) = delete;

   // GL thread.
   void Initialize(float opacity);
   // Map worker: the eye of the map view (height in earth radii).
   void Update(const map::Coordinate3D& eye);
   // The map worker's form: the charts switched off as the GUI thread
   // copied them (the option block is the GUI thread's).
   void Update(const map::Coordinate3D& eye, const std::vector<std::uint32_t>& disabled);
   // GL thread.
   void Render(const QMatrix4x4& matrix, const map::Coordinate3D& eye);
   // Stores the opacity, also in the map settings (GUI thread).
   void SetAlpha(float opacity);
   float GetAlpha() const noexcept { return m_opacity.load(); }

   const Chart& GetSlot(unsigned i) const { return m_slots[i]; }

private:
   const HeaderPathList& m_list;
   option::Maps& m_maps;
   std::array<Chart, SlotCount> m_slots;
   std::unique_ptr<ShaderProgramApproach> m_program;
   // Written on the GUI thread, read by Render.
   std::atomic<float> m_opacity{1.0f};
};

} // namespace vazu::approach
