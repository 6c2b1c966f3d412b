// The cost of a complete lookup on the loopback address: one query that
// finds three matches and one read per match, each a fresh connection with
// its connection-step thread, against the tests' fixture server; and what
// a lookup holds when a server offers far more than it should take.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

#include "cddb/cddb_exchange.h"
#include "tests/support/cddb_fixtures.h"
#include "tests/support/scoped_environment.h"

namespace vyn {
namespace {

void BM_LookupQueryAndThreeReads(benchmark::State& state) {
  testing::TestCddbServer server(testing::FixtureResponder(testing::kThreeMatches));
  testing::ScopedEnvironment environment;
  environment.Set("VYN_CDDB_SERVER", server.address()).Set("http_proxy", nullptr);
  const DiscToc toc = testing::TwoTrackDisc();
  const CddbExchangeOptions options;
  std::vector<CddbMatch> matches;
  for (auto _ : state) {
    if (!CddbQuery(toc, matches, options).ok() || matches.size() != 3) {
      state.SkipWithError("query failed");
      return;
    }
    for (CddbMatch& match : matches) {
      if (!CddbRead(match, options).ok()) {
        state.SkipWithError("read failed");
        return;
      }
    }
    benchmark::DoNotOptimize(matches);
  }
}
BENCHMARK(BM_LookupQueryAndThreeReads)->Unit(benchmark::kMillisecond)->UseRealTime();

// A lookup against a server that lists 150 matches with an entry of 3.9 MB
// each, run as the drive runs it: one budget for the query and every read,
// stopping at the first failure. Reports how many entries were read, the
// text they hold, and the process's peak resident size afterwards.
void BM_LookupManyLargeEntries(benchmark::State& state) {
  std::string many = "211 Found inexact matches, list follows (until terminating `.')\n";
  for (int i = 0; i < 150; ++i)
    many += "rock " + std::to_string(10000000 + i) + " Artist / Album\n";
  many += ".\n";
  std::string entry = "210 rock 1 entry follows\r\n";
  while (entry.size() < 3'900'000)
    entry += "TTITLE0=" + std::string(200, 'x') + "\r\n";
  entry += ".\r\n";
  const std::string query_reply = testing::HttpOk(many);
  const std::string read_reply = testing::HttpOk(entry);
  testing::TestCddbServer server([&](const std::string& request) {
    const bool query = testing::CommandOf(request).starts_with("cddb query");
    return testing::ServerReply{query ? query_reply : read_reply};
  });
  testing::ScopedEnvironment environment;
  environment.Set("VYN_CDDB_SERVER", server.address()).Set("http_proxy", nullptr);
  const DiscToc toc = testing::TwoTrackDisc();
  const CddbExchangeOptions options;
  std::size_t entries = 0;
  std::size_t text_bytes = 0;
  for (auto _ : state) {
    LookupBudget budget(options.lookup);
    std::vector<CddbMatch> matches;
    entries = 0;
    text_bytes = 0;
    Result<void> result = CddbQuery(toc, matches, options, budget);
    for (std::size_t i = 0; result && i < matches.size(); ++i) {
      result = CddbRead(matches[i], options, budget);
      if (result) {
        ++entries;
        text_bytes += matches[i].raw_text.size() * sizeof(char16_t);
      }
    }
    benchmark::DoNotOptimize(matches);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["entries"] = static_cast<double>(entries);
  state.counters["text_MiB"] = static_cast<double>(text_bytes) / (1 << 20);
  state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}
BENCHMARK(BM_LookupManyLargeEntries)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace vyn

BENCHMARK_MAIN();
