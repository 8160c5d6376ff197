#pragma once

#include "panel/AbstractPanel.h"

#include <functional>
#include <string>
#include <vector>

namespace panel {

// A plain instrument page: its role's name and lines of text handed in by
// its owner every frame (the live values until the instrument panels exist).
class PanelBasic : public AbstractPanel
{
public:
   using Lines = std::function<std::vector<std::string>()>;

   PanelBasic(Role role, QSize screen, Lines lines = {});

   void Draw(PainterGL* painter) override;
   void PrepareDraw(PainterGL* painter) override;

   std::uint64_t GetDrawCount() const noexcept { return m_draws; }

private:
   Lines m_lines;
   std::uint64_t m_draws = 0;
};

} // namespace panel
