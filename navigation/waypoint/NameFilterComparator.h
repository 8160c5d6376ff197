#pragma once

#include <string>
#include <string_view>

namespace vazu::waypoint {

// The name filter of a search: where a candidate matches the typed text.
class AbstractNameFilterComparator
{
public:
   virtual ~AbstractNameFilterComparator() = default;
   virtual void SetFilter(std::string_view text) = 0;
   // The position of the match in the candidate, -1 for none.
   virtual int CheckPos(std::string_view candidate) const = 0;
   // False: the filter lets every name through.
   virtual bool IsValid() const = 0;
};

// A plain, case-sensitive substring.
class DefaultNameFilterComparator final : public AbstractNameFilterComparator
{
public:
   void SetFilter(std::string_view text) override { m_filter = text; }
   int CheckPos(std::string_view candidate) const override
   {
      if (m_filter.empty()) {
         return 0;
      }
      const std::size_t at = candidate.find(m_filter);
      return at == std::string_view::npos ? -1 : static_cast<int>(at);
   }
   bool IsValid() const override { return !m_filter.empty(); }

private:
   std::string m_filter;
};

} // namespace vazu::waypoint
