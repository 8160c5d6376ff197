#pragma once

namespace panel {

class PainterGL;

// The map resources every map item shares (symbol atlas, whole-earth sphere,
// weather and approach-chart layers). The main window owns one, made with
// the panels by the moving map's library, and initialises it once its GL
// context exists; the map items find it through the main window.
class AbstractChartGlobal
{
public:
   virtual ~AbstractChartGlobal() = default;
   // GL thread, the context current; again after a new context.
   virtual void Initialize(PainterGL* painter) = 0;
};

} // namespace panel
