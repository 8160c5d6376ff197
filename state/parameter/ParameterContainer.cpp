/*
 * Holds the parameters in one hash map keyed by id and builds its id list queries on the const
 * lookup, so an unknown id becomes a placeholder instead of a null pointer. The mutable lookup may
 * add that placeholder to the map, while the const one only reads. InitFuelLevel hands the whole
 * container to the fuel levels and then logs how full the table is.
 */
#include "state/parameter/ParameterContainer.h"

#include "can/IdTable.h"
#include "foundation/log/Log.h"

#include <algorithm>
#include <cstdio>

namespace parameter {

ParameterContainer::ParameterContainer()
{
   m_parameters.max_load_factor(1.0f);
   // With a load factor limit of 1, the table needs no rehash until the number of parameters
   // passes the bucket count.
   m_parameters.rehash(BucketCount);
   TARVO_LOG(state, "Parameter hash table buckets({}), max load factor ({:f})",
             static_cast<unsigned long>(m_parameters.bucket_count()),
             static_cast<double>(m_parameters.max_load_factor()));
}

Parameter* ParameterContainer::Find(can::Id id)
{
   const auto it = m_parameters.find(id);
   if (it != m_parameters.end())
      return &it->second;
   TARVO_WARN(state, "Parameter for Id({}) not found", static_cast<int>(can::ToU16(id)));
   // The first miss inserts the placeholder under the invalid id and later misses return the same
   // object, so anything written to it is shared by all unknown ids. The insert can rehash and so
   // invalidate iterators, though not pointers.
   return &m_parameters.try_emplace(can::Id::Invalid).first->second;
}

const Parameter* ParameterContainer::Find(can::Id id) const
{
   auto it = m_parameters.find(id);
   if (it != m_parameters.end())
      return &it->second;
   TARVO_WARN(state, "Parameter for Id({}) not found", static_cast<int>(can::ToU16(id)));
   it = m_parameters.find(can::Id::Invalid);
   if (it != m_parameters.end())
      return &it->second;
   static const Parameter placeholder;
   return &placeholder;
}

std::vector<Parameter*> ParameterContainer::Find(Function function)
{
   std::vector<Parameter*> found;
   for (auto& [id, parameter] : m_parameters)
      if (parameter.GetFunction() == function)
         found.push_back(&parameter);
   return found;
}

std::vector<const Parameter*> ParameterContainer::Locate(const can::Id* first, const can::Id* last) const
{
   std::vector<const Parameter*> found;
   // Gives one entry per id in the order asked, repeated and unknown ids included, so results line
   // up with the input by index.
   for (; first != last; ++first)
      found.push_back(Find(*first));
   return found;
}

std::vector<const Parameter*> ParameterContainer::FilterDisplayable(const can::Id* first, const can::Id* last) const
{
   std::vector<const Parameter*> found;
   for (; first != last; ++first) {
      const Parameter* p = Find(*first);
      if (p->IsDisplayable())
         found.push_back(p);
   }
   return found;
}

bool ParameterContainer::IsDisplayable(can::Id id) const
{
   return Find(id)->IsDisplayable();
}

void ParameterContainer::Insert(Parameter&& parameter)
{
   const can::Id id = parameter.GetId();
   const auto it = m_parameters.find(id);
   if (it != m_parameters.end())
      it->second = std::move(parameter);
   else
      m_parameters.emplace(id, std::move(parameter));
}

void ParameterContainer::DisableInvalidNonFlight()
{
   const auto flight = can::GetEditGroupFlight();
   for (auto& [id, parameter] : m_parameters) {
      const bool isFlight = std::find(flight.begin(), flight.end(), id) != flight.end();
      // Only switches off: a parameter that was already not displayable stays so, even when it has
      // coloured bands.
      if (!isFlight && !parameter.GetBands().AnyColor())
         parameter.SetDisplayable(false);
   }
}

std::size_t ParameterContainer::GetWorstBucketSize() const
{
   std::size_t worst = 0;
   for (std::size_t b = 0; b < m_parameters.bucket_count(); ++b)
      worst = std::max(worst, m_parameters.bucket_size(b));
   return worst;
}

void ParameterContainer::InitFuelLevel()
{
   m_fuelLevel.Initialize(*this);
   TARVO_LOG(state, "Parameter hash table actual load factor ({:f})",
             static_cast<double>(m_parameters.size()) / static_cast<double>(m_parameters.bucket_count()));
   TARVO_LOG(state, "Worst bucket size ({})", static_cast<int>(GetWorstBucketSize()));
}

} // namespace parameter
