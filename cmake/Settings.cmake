# Build settings. The default is the local build: every address points at the
# local platform service on loopback. A deployment build overrides them.
set(KOVA_API_BASE "https://127.0.0.1:8443" CACHE STRING "Service API base address")
set(KOVA_WEB_ADDRESS "https://127.0.0.1:8443" CACHE STRING
    "Platform web address: the origin (scheme and host, optional port) that icon and thumbnail paths resolve against")
set(KOVA_IMAGE_DELIVERY_BASE "https://127.0.0.1:8444" CACHE STRING "Image delivery service origin")
set(KOVA_IMAGE_ACCOUNT_HASH "local" CACHE STRING "Image delivery account hash")
set(KOVA_VIDEO_UPLOAD_BASE "https://127.0.0.1:8444" CACHE STRING "Video upload service origin")
# the local service answers GIF searches on its API listener
set(KOVA_GIF_API_BASE "https://127.0.0.1:8443" CACHE STRING "GIF search API address")
set(KOVA_GIF_API_KEY "" CACHE STRING "GIF search API key (empty: no GIF button); scripts/run.sh sets a local one")
set(KOVA_CALLS_ADDRESS "ws://127.0.0.1:7880" CACHE STRING
    "Conferencing (LiveKit) server origin that call tokens name, ws:// or wss://; the pages may connect to it")
set(KOVA_APP_IDENTIFIER "gg.kova.desktop" CACHE STRING "Reverse-domain application identifier")
set(KOVA_PUBLISHER "KOVA" CACHE STRING "Publisher")
set(KOVA_LOCAL_BUILD ON CACHE BOOL "Trust the local service's certificate authority")
set(KOVA_LOCAL_DATA_DIR "" CACHE STRING "Local service data folder (default: <app data>/local-service)")

# The web address must be an origin: paths resolve against it, and its host name is the platform's
# web domain, whose subdomains the host allows over HTTPS.
if(NOT KOVA_WEB_ADDRESS MATCHES "^https?://([A-Za-z0-9.-]+)(:[0-9]+)?$")
  message(FATAL_ERROR "KOVA_WEB_ADDRESS must be an origin such as https://kova.gg, not \"${KOVA_WEB_ADDRESS}\"")
endif()
set(KOVA_WEB_DOMAIN "${CMAKE_MATCH_1}")
if(NOT KOVA_CALLS_ADDRESS MATCHES "^wss?://[A-Za-z0-9.-]+(:[0-9]+)?$")
  message(FATAL_ERROR "KOVA_CALLS_ADDRESS must be a ws:// or wss:// origin such as wss://calls.kova.gg, not \"${KOVA_CALLS_ADDRESS}\"")
endif()
