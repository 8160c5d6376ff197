#include "panel/items/utils/ParIndTit.h"

#include "state/parameter/Parameter.h"

namespace panel::item::utils {

bool ParIndTit::IsValid() const
{
   return parameter != nullptr && parameter->IsValid() && index >= 0 && index < parameter->GetCount();
}

void ParIndTit::Reset()
{
   parameter = nullptr;
   index = 0;
   title.clear();
}

void ParIndTit::SetPar(const parameter::Parameter* p)
{
   if (p == nullptr) {
      Reset();
      return;
   }
   if (p == parameter) {
      return;
   }
   parameter = p;
   if (index < 0 || index >= p->GetCount()) {
      index = 0;
   }
}

void ParIndTit::SetIndex(int i)
{
   index = parameter != nullptr && i >= 0 && i < parameter->GetCount() ? i : 0;
}

} // namespace panel::item::utils
