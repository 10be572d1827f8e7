#pragma once
// Where the platform's services are. The build fixes them (cmake/Settings.cmake); each may be
// replaced for one run by the environment variable of the same name, so that a second local
// service on another port (a test run, a benchmark) can be used without rebuilding.
#include <string>

#include "shell/result.h"

namespace kova {

struct ServiceAddresses {
  std::string api_base;             // KOVA_API_BASE
  std::string web_address;          // KOVA_WEB_ADDRESS: an origin
  std::string image_delivery_base;  // KOVA_IMAGE_DELIVERY_BASE
  std::string video_upload_base;    // KOVA_VIDEO_UPLOAD_BASE
  std::string gif_api_base;         // KOVA_GIF_API_BASE
  std::string calls_address;        // KOVA_CALLS_ADDRESS: a ws:// or wss:// origin

  // The web address's host name: the platform's web domain.
  std::string web_domain() const;
  // Host name of the API base address.
  std::string api_host() const;
};

// What the program was built with.
ServiceAddresses built_addresses();

using EnvironmentLookup = const char* (*)(const char*);

// The built addresses with every environment setting that is set and not empty put in their
// place. A setting that is not an address of its kind (or carries characters that could change
// the content security policy it is written into) is an error naming the setting.
Result<ServiceAddresses> service_addresses(EnvironmentLookup lookup);

// The addresses as the JSON object the pages read as __KOVA__.settings (camelCase keys).
std::string page_settings_json(const ServiceAddresses& addresses);

}  // namespace kova
