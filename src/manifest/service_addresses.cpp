/*
 * Builds the set of service addresses for a run: it starts from the built values and walks a table
 * that ties each environment name to a field and a pattern. A set value replaces its field only if
 * the whole value matches; the first that does not ends the walk with an error, so a caller never
 * gets a half-replaced set. The result can then be cut down to host names or written out as JSON
 * for the pages.
 */
#include "manifest/service_addresses.h"

#include <nlohmann/json.hpp>
#include <regex>

#include "kova_settings.h"

namespace kova {
namespace {

// Scheme, a host name or IPv4 address, an optional port; an address may add a path. Nothing that
// could end a policy source (spaces, ';', ',', quotes) gets through.
const std::regex kHttpOrigin(R"(https?://[A-Za-z0-9.-]+(:[0-9]{1,5})?)");
const std::regex kHttpAddress(R"(https?://[A-Za-z0-9.-]+(:[0-9]{1,5})?(/[A-Za-z0-9._~/-]*[A-Za-z0-9._~-])?)");
const std::regex kWebSocketOrigin(R"(wss?://[A-Za-z0-9.-]+(:[0-9]{1,5})?)");

struct Setting {
  const char* name;
  std::string ServiceAddresses::* field;
  const std::regex* form;
  const char* form_text;
};

const Setting kSettings[] = {
    {"KOVA_API_BASE", &ServiceAddresses::api_base, &kHttpAddress, "an http(s) address such as https://127.0.0.1:8443"},
    {"KOVA_WEB_ADDRESS", &ServiceAddresses::web_address, &kHttpOrigin, "an origin such as https://kova.gg"},
    {"KOVA_IMAGE_DELIVERY_BASE", &ServiceAddresses::image_delivery_base, &kHttpAddress,
     "an http(s) address such as https://127.0.0.1:8444"},
    {"KOVA_VIDEO_UPLOAD_BASE", &ServiceAddresses::video_upload_base, &kHttpAddress,
     "an http(s) address such as https://127.0.0.1:8444"},
    {"KOVA_GIF_API_BASE", &ServiceAddresses::gif_api_base, &kHttpAddress,
     "an http(s) address such as https://127.0.0.1:8444"},
    {"KOVA_CALLS_ADDRESS", &ServiceAddresses::calls_address, &kWebSocketOrigin,
     "a ws:// or wss:// origin such as wss://calls.kova.gg"},
};

// "https://kova.gg:8443/api" -> "kova.gg"
std::string host_of(const std::string& address) {
  // Relies on "://" being present. In the example above the host starts at 8 and the next ":" or
  // "/" is at 15, which leaves 7 characters; with neither, the rest of the string is taken.
  const auto start = address.find("://") + 3;
  return address.substr(start, address.find_first_of(":/", start) - start);
}

}  // namespace

std::string ServiceAddresses::web_domain() const { return host_of(web_address); }

std::string ServiceAddresses::api_host() const { return host_of(api_base); }

ServiceAddresses built_addresses() {
  // Filled by position, so the order must follow the fields of the struct; all are strings, and a
  // swapped pair would still compile.
  return {settings::kApiBase,         settings::kWebAddress,  settings::kImageDeliveryBase,
          settings::kVideoUploadBase, settings::kGifApiBase, settings::kCallsAddress};
}

Result<ServiceAddresses> service_addresses(EnvironmentLookup lookup) {
  ServiceAddresses addresses = built_addresses();
  for (const Setting& setting : kSettings) {
    const char* value = lookup(setting.name);
    if (value == nullptr || *value == '\0') continue;
    if (!std::regex_match(value, *setting.form)) {
      return Error{std::string(setting.name) + " must be " + setting.form_text + ", not \"" + value + "\""};
    }
    addresses.*setting.field = value;
  }
  return addresses;
}

std::string page_settings_json(const ServiceAddresses& addresses) {
  return nlohmann::json{{"apiBase", addresses.api_base},
                        {"webAddress", addresses.web_address},
                        {"imageDeliveryBase", addresses.image_delivery_base},
                        {"videoUploadBase", addresses.video_upload_base},
                        {"gifApiBase", addresses.gif_api_base},
                        {"callsAddress", addresses.calls_address}}
      .dump();
}

}  // namespace kova
