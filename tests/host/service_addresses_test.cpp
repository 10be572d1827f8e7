// Service addresses from the environment: what replaces a built address, what is refused, and
// what the pages are handed.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "manifest/service_addresses.h"

namespace kova {
namespace {

// The tests keep their variables in one file-level map: with() replaces its contents and builds
// the addresses through the lookup callback, so names resolve there and not in the process
// environment. What comes back is either a set of addresses, an error text to search, or the input
// for the JSON that the pages get. The map has to be filled before service_addresses runs, and
// every call of with() starts from nothing but the values it is given.
std::map<std::string, std::string> environment;

// An absent name gives nullptr, as getenv does, while a name set to "" gives a pointer to an empty
// string, so the two stay distinct. The pointer refers into the map and ends with the next with().
const char* lookup(const char* name) {
  const auto it = environment.find(name);
  return it == environment.end() ? nullptr : it->second.c_str();
}

Result<ServiceAddresses> with(std::map<std::string, std::string> values) {
  environment = std::move(values);
  return service_addresses(lookup);
}

TEST(ServiceAddresses, EnvironmentReplacesOnlyWhatItSets) {
  const auto addresses = with({{"KOVA_API_BASE", "https://127.0.0.1:40123"},
                               {"KOVA_WEB_ADDRESS", "https://kova.test"},
                               {"KOVA_CALLS_ADDRESS", "wss://calls.kova.test"},
                               {"KOVA_GIF_API_BASE", ""}});
  ASSERT_TRUE(addresses) << addresses.error();
  EXPECT_EQ(addresses->api_base, "https://127.0.0.1:40123");
  EXPECT_EQ(addresses->api_host(), "127.0.0.1");
  EXPECT_EQ(addresses->web_domain(), "kova.test");
  EXPECT_EQ(addresses->calls_address, "wss://calls.kova.test");
  const auto built = built_addresses();
  EXPECT_EQ(addresses->image_delivery_base, built.image_delivery_base);
  EXPECT_EQ(addresses->gif_api_base, built.gif_api_base);  // empty counts as unset
}

TEST(ServiceAddresses, RefusesWhatIsNoAddressOfItsKind) {
  const std::pair<const char*, const char*> cases[] = {
      {"KOVA_API_BASE", "127.0.0.1:8443"},                                 // no scheme
      {"KOVA_API_BASE", "https://127.0.0.1:8443 https://evil.test"},       // a second policy source
      {"KOVA_API_BASE", "https://a.test; script-src *"},                   // a new policy directive
      {"KOVA_API_BASE", "https://a.test/"},                                // paths would be joined with "//"
      {"KOVA_WEB_ADDRESS", "https://kova.test/app"},                       // an origin, not a path
      {"KOVA_IMAGE_DELIVERY_BASE", "ftp://img.test"},
      {"KOVA_CALLS_ADDRESS", "https://calls.test"},                        // WebSocket origins only
      {"KOVA_VIDEO_UPLOAD_BASE", "https://up.test:99999999"},
  };
  for (const auto& [name, value] : cases) {
    // One variable is set per case, so the refusal can only come from that value.
    const auto addresses = with({{name, value}});
    ASSERT_FALSE(addresses) << name << "=" << value;
    EXPECT_NE(addresses.error().find(name), std::string::npos) << addresses.error();
  }
}

TEST(ServiceAddresses, PagesReadThemByTheirOwnNames) {
  // A path is accepted in the API base as long as no slash ends it.
  const auto addresses = with({{"KOVA_API_BASE", "https://127.0.0.1:40123/api"}});
  ASSERT_TRUE(addresses);
  const auto settings = nlohmann::json::parse(page_settings_json(*addresses));
  EXPECT_EQ(settings["apiBase"], "https://127.0.0.1:40123/api");
  EXPECT_EQ(settings["webAddress"], addresses->web_address);
  for (const char* key : {"imageDeliveryBase", "videoUploadBase", "gifApiBase", "callsAddress"}) {
    EXPECT_TRUE(settings[key].is_string()) << key;
  }
}

}  // namespace
}  // namespace kova
