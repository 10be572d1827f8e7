// The local GIF search: its answers' shape, the key, bad queries and the page size.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "gifs/gif_api.h"

namespace kova::testing {
namespace {

// Calls the GIF search's request handler directly, without a running server, and checks its
// statuses, its JSON and the animations behind the addresses it gives. The handler takes the
// settings with each call and gives an optional response, which is empty for a path it leaves to
// others. Listings are wrapped twice: the outer "data" is the page with its "has_next", the inner
// one the list of items.
const gifs::GifApiSettings kSettings{"test-key", gifs::default_data_dir()};

// Splits the target at the question mark and passes the query on undecoded, so escapes such as %20
// or the broken %zz reach the handler as written. An empty answer is recorded as a failure and
// replaced by a default response, so the caller has something to read.
net::Response get(const std::string& target, const gifs::GifApiSettings& settings = kSettings) {
  net::Request request;
  const auto mark = target.find('?');
  request.path = target.substr(0, mark);
  if (mark != std::string::npos) request.query = target.substr(mark + 1);
  auto answer = gifs::answer_gif_request(settings, request);
  EXPECT_TRUE(answer) << target;
  return answer ? *answer : net::Response{};
}

nlohmann::json items_of(const net::Response& response) {
  EXPECT_EQ(response.status, 200) << response.body;
  return nlohmann::json::parse(response.body).at("data").at("data");
}

TEST(PostGifs, TrendingHoldsEveryRenditionAndTheSponsoredEntry) {
  const auto items = items_of(get("/api/v1/test-key/gifs/trending?per_page=20"));
  // All seven entries fit on a page of 20, the sponsored one included. The paging test relies on
  // the same number: five on the first page, two on the second.
  ASSERT_EQ(items.size(), 7u);
  int ads = 0;
  for (const auto& item : items) {
    ads += item.at("type") == "ad";
    for (const char* rendition : {"hd", "md", "sm"}) {
      // The address goes straight back into get as a target, so it has to be a path on this
      // service and not a full URL with a host.
      const auto url = item.at("file").at(rendition).at("gif").at("url").get<std::string>();
      // every address names an animation this service serves
      const auto file = get(url);
      EXPECT_EQ(file.status, 200) << url;
      EXPECT_EQ(file.content_type, "image/gif");
      EXPECT_EQ(file.body.substr(0, 6), "GIF89a");
    }
  }
  EXPECT_EQ(ads, 1);
}

TEST(PostGifs, SearchMatchesEveryWordInAnyCaseAndLeavesAdsOut) {
  struct Case {
    std::string query;
    std::vector<std::string> slugs;
  };
  const std::vector<Case> cases{
      {"heart", {"pulsing-heart"}},
      {"SPIN%20square", {"spinning-square"}},  // the sponsored spinner is no search result
      {"loading", {"spinning-square", "loading-dots"}},
      {"bouncing+ball", {"bouncing-ball"}},
      {"heart+ball", {}},
      {"%3Cscript%3E", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> slugs;
    for (const auto& item : items_of(get("/api/v1/test-key/gifs/search?q=" + c.query))) slugs.push_back(item.at("slug"));
    // The lists are compared whole, so order counts too: "loading" must give spinning-square
    // before loading-dots.
    EXPECT_EQ(slugs, c.slugs) << c.query;
  }
}

TEST(PostGifs, PagesHonourPerPage) {
  const auto first = nlohmann::json::parse(get("/api/v1/test-key/gifs/trending?per_page=5").body).at("data");
  EXPECT_EQ(first.at("data").size(), 5u);
  EXPECT_TRUE(first.at("has_next"));
  const auto second = nlohmann::json::parse(get("/api/v1/test-key/gifs/trending?per_page=5&page=2").body).at("data");
  EXPECT_EQ(second.at("data").size(), 2u);
  EXPECT_FALSE(second.at("has_next"));
}

TEST(PostGifs, RefusesBadRequests) {
  struct Case {
    std::string target;
    int status;
  };
  // The key has to match as a whole, so test-key-longer is refused although it begins with the
  // right one. Numbers are read strictly as well: 2x is an error and not a 2.
  const std::vector<Case> cases{
      {"/api/v1/test-key/gifs/search", 400},                                   // no query
      {"/api/v1/test-key/gifs/search?q=+++", 400},                             // a blank one
      {"/api/v1/test-key/gifs/search?q=" + std::string(101, 'a'), 400},        // too long
      {"/api/v1/test-key/gifs/search?q=%zz", 400},                             // a broken escape
      {"/api/v1/test-key/gifs/search?q=%4", 400},
      {"/api/v1/test-key/gifs/trending?per_page=0", 400},
      {"/api/v1/test-key/gifs/trending?per_page=51", 400},
      {"/api/v1/test-key/gifs/trending?per_page=2x", 400},
      {"/api/v1/test-key/gifs/trending?page=-1", 400},
      {"/api/v1/other-key/gifs/trending", 401},
      {"/api/v1/test-key-longer/gifs/trending", 401},
      {"/api/v1/test-key/gifs/categories", 404},
      {"/local-gifs/pulsing-heart/xl.gif", 404},
      {"/local-gifs/../../etc/passwd", 404},
      {"/local-gifs/pulsing-heart/../hd.gif", 404},
  };
  for (const auto& c : cases) EXPECT_EQ(get(c.target).status, c.status) << c.target;
}

TEST(PostGifs, WithoutAKeyTheSearchIsOffAndOtherPathsPassThrough) {
  const gifs::GifApiSettings off{"", gifs::default_data_dir()};
  EXPECT_EQ(get("/api/v1//gifs/trending", off).status, 404);
  EXPECT_EQ(get("/api/v1/anything/gifs/trending", off).status, 404);
  net::Request page;
  page.path = "/hot";
  // Uses the handler itself because get counts an empty answer as a failure, and here the empty
  // answer is what is wanted.
  EXPECT_FALSE(gifs::answer_gif_request(kSettings, page));
}

}  // namespace
}  // namespace kova::testing
