/*
 * Fakes a CDDB server for tests: FixtureText loads a stored entry by category and id, and
 * FixtureResponder returns a handler that answers "query" with a fixed reply and any other command
 * with the matching fixture, each wrapped as an HTTP OK reply using the chosen line ends.
 */
#include "tests/support/cddb_fixtures.h"

#include <sstream>

#include "tests/support/file_bytes.h"

namespace vyn::testing {

std::string FixtureText(const std::string& category, const std::string& id) {
  const auto bytes = FileBytes(std::string(VYN_CDDB_FIXTURES) + "/" + category + "/" + id);
  return std::string(bytes.begin(), bytes.end());
}

Responder FixtureResponder(std::string query_reply, LineEnd line_end) {
  return [query_reply = std::move(query_reply), line_end](const std::string& request) {
    std::istringstream words(CommandOf(request));
    std::string cddb, verb, category, id;
    // For "cddb read rock 1234" this gives verb "read", category "rock" and id "1234".
    words >> cddb >> verb >> category >> id;
    if (verb == "query")
      return ServerReply{HttpOk(WithLineEnds(query_reply, line_end), line_end)};
    const std::string entry = FixtureText(category, id);
    // An empty fixture text gets a 401 reply instead of an entry.
    if (entry.empty())
      return ServerReply{HttpOk(
          WithLineEnds("401 " + category + " " + id + " No such CD entry in database\n", line_end),
          line_end)};
    // The entry is followed by a lone "." line that ends the reply.
    return ServerReply{HttpOk(
        WithLineEnds("210 " + category + " " + id +
                         " CD database entry follows (until terminating `.')\n" + entry + ".\n",
                     line_end),
        line_end)};
  };
}

}  // namespace vyn::testing
