// The weather downloads' schedule against a fetcher the test answers by
// hand: when each file is looked at, fetched, given to the model, and what a
// failure leaves. (The same over HTTPS with the product model: the app's
// ModelGapsTest.)

#include "weather/WeatherModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using vazu::weather::AbstractFetcher;
using vazu::weather::FetchResult;
using vazu::weather::WeatherModel;

class HandFetcher : public AbstractFetcher
{
public:
   struct Request
   {
      std::string url;
      bool headOnly;
      Done done;
      std::shared_ptr<bool> alive;
   };

   class HandTransfer : public Transfer
   {
   public:
      explicit HandTransfer(std::shared_ptr<bool> alive) : m_alive(std::move(alive)) {}
      ~HandTransfer() override { *m_alive = false; }

   private:
      std::shared_ptr<bool> m_alive;
   };

   std::unique_ptr<Transfer> Start(const std::string& url, bool headOnly, Done done) override
   {
      auto alive = std::make_shared<bool>(true);
      requests.push_back({url, headOnly, std::move(done), alive});
      return std::make_unique<HandTransfer>(alive);
   }

   // Ends the oldest open request as the server would.
   void Answer(FetchResult result)
   {
      ASSERT_FALSE(requests.empty());
      Request r = std::move(requests.front());
      requests.erase(requests.begin());
      ASSERT_TRUE(*r.alive);
      r.done(std::move(result));
   }

   std::vector<Request> requests;
};

FetchResult Ok(int hour, std::string body = {})
{
   FetchResult r;
   r.ok = true;
   r.lastModified = common::DateTime{common::JulianDay(2026, 3, 12), static_cast<std::uint32_t>(hour) * 3600000u};
   r.body.assign(body.begin(), body.end());
   return r;
}

TEST(WeatherModel, FilesAreLookedAtAndFetchedWhenNewer)
{
   HandFetcher fetcher;
   WeatherModel weather;
   const std::uint32_t start = 5000000;
   weather.StartDownloads(fetcher, "", "https://127.0.0.1/radar.png", start);
   ASSERT_EQ(weather.GetFiles().size(), 1u);

   weather.Update(start + 9000, true);
   EXPECT_TRUE(fetcher.requests.empty());
   weather.Update(start + 15000, true);
   ASSERT_EQ(fetcher.requests.size(), 1u);
   EXPECT_TRUE(fetcher.requests[0].headOnly);
   EXPECT_TRUE(weather.GetFiles()[0]->IsBusy());
   fetcher.Answer(Ok(10));
   EXPECT_FALSE(weather.GetFiles()[0]->IsBusy());

   // Newer than any copy: fetched at the next pass, not before 5 s.
   weather.Update(start + 17000, true);
   EXPECT_TRUE(fetcher.requests.empty());
   weather.Update(start + 20000, true);
   ASSERT_EQ(fetcher.requests.size(), 1u);
   EXPECT_FALSE(fetcher.requests[0].headOnly);
   fetcher.Answer(Ok(10, "\x89PNG"));
   EXPECT_EQ(std::string(weather.GetRadarImage().bytes.begin(), weather.GetRadarImage().bytes.end()), "\x89PNG");
   EXPECT_EQ(weather.GetRadarImage().time.ms, 10u * 3600000u);

   // The same time again: a look, no fetch.
   weather.Update(start + 20000 + 120997, true);
   fetcher.Answer(Ok(10));
   weather.Update(start + 20000 + 120997 + 5000, true);
   EXPECT_TRUE(fetcher.requests.empty());
}

TEST(WeatherModel, NothingIsAskedWithoutARouteAndAnEmptyCopyOnlyMovesTheTime)
{
   HandFetcher fetcher;
   WeatherModel weather;
   const std::uint32_t start = 5000000;
   weather.StartDownloads(fetcher, "", "https://127.0.0.1/radar.png", start);
   weather.Update(start + 15000, false);
   EXPECT_TRUE(fetcher.requests.empty());
   weather.Update(start + 20000, true);
   ASSERT_EQ(fetcher.requests.size(), 1u);
   fetcher.Answer(Ok(10));
   weather.Update(start + 25000, true);
   ASSERT_EQ(fetcher.requests.size(), 1u);
   EXPECT_FALSE(fetcher.requests[0].headOnly);
   fetcher.Answer(Ok(10)); // an empty body
   EXPECT_TRUE(weather.GetRadarImage().bytes.empty());
   // Its time was taken all the same: the next look fetches nothing.
   weather.Update(start + 25000 + 120997, true);
   ASSERT_EQ(fetcher.requests.size(), 1u);
   EXPECT_TRUE(fetcher.requests[0].headOnly);
   fetcher.Answer(Ok(10));
   weather.Update(start + 25000 + 120997 + 5000, true);
   EXPECT_TRUE(fetcher.requests.empty());
}

// With a clock: a fetch that ends later than the pass that started it
// counts its period from its end; a copy sent without its own time keeps
// the time its look announced, so it is not fetched again.
TEST(WeatherModel, TheEndOfAFetchIsItsTimeAndACopyWithoutATimeKeepsTheAnnouncedOne)
{
   HandFetcher fetcher;
   WeatherModel weather;
   const std::uint32_t start = 5000000;
   std::uint32_t clock = start;
   weather.StartDownloads(fetcher, "", "https://127.0.0.1/radar.png", start, [&clock] { return clock; });
   clock = start + 10000;
   weather.Update(clock, true);
   fetcher.Answer(Ok(10));
   clock = start + 15000;
   weather.Update(clock, true);
   ASSERT_EQ(fetcher.requests.size(), 1u);
   ASSERT_FALSE(fetcher.requests[0].headOnly);
   clock = start + 19000; // the body took 4 s
   FetchResult body = Ok(0, "\x89PNG");
   body.lastModified.reset();
   fetcher.Answer(body);
   EXPECT_EQ(weather.GetRadarImage().time.ms, 10u * 3600000u);
   // One period after the pass would be too early: it ended 4 s later.
   clock = start + 15000 + WeatherModel::RadarPeriodMs;
   weather.Update(clock, true);
   EXPECT_TRUE(fetcher.requests.empty());
   clock = start + 20000 + WeatherModel::RadarPeriodMs;
   weather.Update(clock, true);
   ASSERT_EQ(fetcher.requests.size(), 1u);
   EXPECT_TRUE(fetcher.requests[0].headOnly);
   fetcher.Answer(Ok(10));
   clock += 5000;
   weather.Update(clock, true);
   EXPECT_TRUE(fetcher.requests.empty());
}

TEST(WeatherModel, AFailureIsSaidAndTriedAgainNextPeriod)
{
   HandFetcher fetcher;
   WeatherModel weather;
   const std::uint32_t start = 1000;
   weather.StartDownloads(fetcher, "https://127.0.0.1/metars.csv.gz", "", start);
   weather.Update(start + 10000, true);
   FetchResult failed;
   failed.error = "Host unreachable";
   fetcher.Answer(failed);
   EXPECT_EQ(weather.GetFiles()[0]->GetLastError(), "Host unreachable");
   EXPECT_EQ(weather.GetFiles()[0]->GetPhase(), 0);
   weather.Update(start + 15000, true);
   EXPECT_TRUE(fetcher.requests.empty());
   weather.Update(start + 10000 + 119027, true);
   ASSERT_EQ(fetcher.requests.size(), 1u);
   EXPECT_TRUE(fetcher.requests[0].headOnly);
   fetcher.Answer(Ok(11));
   EXPECT_EQ(weather.GetFiles()[0]->GetLastError(), "");

   // Without a network nothing starts; a request in flight when the model
   // goes is abandoned.
   weather.Update(start + 10000 + 119027 + 5000, false);
   EXPECT_TRUE(fetcher.requests.empty());
   weather.Update(start + 10000 + 119027 + 10000, true);
   ASSERT_EQ(fetcher.requests.size(), 1u);
   const std::shared_ptr<bool> alive = fetcher.requests[0].alive;
   weather.StartDownloads(fetcher, "", "", start);
   EXPECT_FALSE(*alive);
}

TEST(WeatherModel, AFailedFileIsNamedInTheStatusLineUntilOneSucceeds)
{
   HandFetcher fetcher;
   WeatherModel weather;
   const std::uint32_t start = 1000;
   weather.StartDownloads(fetcher, "https://127.0.0.1/data/metars.csv.gz?x=1", "", start);
   EXPECT_EQ(weather.FormatFailures(), "");
   weather.Update(start + 10000, true);
   FetchResult failed;
   failed.error = "Connection refused";
   fetcher.Answer(failed);
   EXPECT_EQ(weather.FormatFailures(), " | download failed: metars.csv.gz: Connection refused");
   weather.Update(start + 10000 + 119027, true);
   fetcher.Answer(Ok(11));
   EXPECT_EQ(weather.FormatFailures(), "");
}

TEST(WeatherModel, AReplyThatNeverEndsIsGivenUpAndTriedAgainAtTheNextPeriod)
{
   HandFetcher fetcher;
   WeatherModel weather;
   const std::uint32_t start = 1000;
   weather.StartDownloads(fetcher, "https://127.0.0.1/data/metars.csv.gz", "", start);
   const std::uint32_t asked = start + 10000;
   weather.Update(asked, true);
   ASSERT_EQ(fetcher.requests.size(), 1u);
   const std::shared_ptr<bool> alive = fetcher.requests[0].alive;

   // Still open just before the time-out: left alone.
   weather.Update(asked + vazu::weather::PeriodicFile::DefaultTimeoutMs - 1, true);
   EXPECT_TRUE(*alive);
   EXPECT_TRUE(weather.GetFiles()[0]->IsBusy());
   weather.Update(asked + vazu::weather::PeriodicFile::DefaultTimeoutMs + 5000, true);
   EXPECT_FALSE(*alive);
   EXPECT_FALSE(weather.GetFiles()[0]->IsBusy());
   EXPECT_EQ(weather.FormatFailures(), " | download failed: metars.csv.gz: no end in time");
   fetcher.requests.clear();

   // Looked at again one period after it was given up, not before.
   const std::uint32_t givenUp = asked + vazu::weather::PeriodicFile::DefaultTimeoutMs + 5000;
   weather.Update(givenUp + WeatherModel::MetarPeriodMs - 5000, true);
   EXPECT_TRUE(fetcher.requests.empty());
   weather.Update(givenUp + WeatherModel::MetarPeriodMs, true);
   ASSERT_EQ(fetcher.requests.size(), 1u);
   EXPECT_TRUE(fetcher.requests[0].headOnly);
   fetcher.Answer(Ok(11));
   EXPECT_EQ(weather.FormatFailures(), "");
}

} // namespace
