#pragma once

#include "foundation/time/DateTime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vazu::weather {

// What one HTTP request brought back.
struct FetchResult
{
   // The transfer completed without an error.
   bool ok = false;
   // Why it did not (for the log and the status line).
   std::string error;
   // The body of a GET.
   std::vector<std::uint8_t> body;
   // The server's Last-Modified time (UTC), when it sent a valid one.
   std::optional<common::DateTime> lastModified;
};

// The network under the weather downloads, implemented by the application
// (networking sits above this library). GUI thread only.
class AbstractFetcher
{
public:
   // One request in flight. Destroying it abandons the request: its done
   // function is not called any more.
   class Transfer
   {
   public:
      virtual ~Transfer() = default;
   };
   // Called once, later (never from within Start), when the request ends.
   using Done = std::function<void(FetchResult)>;

   virtual ~AbstractFetcher() = default;
   // Starts a HEAD (headOnly) or GET request of the URL.
   virtual std::unique_ptr<Transfer> Start(const std::string& url, bool headOnly, Done done) = 0;
};

} // namespace vazu::weather
