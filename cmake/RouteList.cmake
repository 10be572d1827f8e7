# The service's list of routes, written from the same rules the interface's route table reads
# (ui/service/routeRules.json): each route's name, whether it needs a session, whether it is a
# stream, and its rate limit. Configuring again follows every change of the file.
function(kova_generate_route_list rules_file output)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${rules_file}")
  file(READ "${rules_file}" rules)
  string(JSON count LENGTH "${rules}")
  math(EXPR last "${count} - 1")
  set(rows "")
  foreach(index RANGE ${last})
    string(JSON name MEMBER "${rules}" ${index})
    string(JSON session GET "${rules}" "${name}" session)
    string(JSON stream ERROR_VARIABLE not_stream GET "${rules}" "${name}" stream)
    string(JSON requests ERROR_VARIABLE unlimited GET "${rules}" "${name}" rateLimit requests)
    string(JSON minutes ERROR_VARIABLE unlimited GET "${rules}" "${name}" rateLimit minutes)
    set(needs_session false)
    if(session)
      set(needs_session true)
    endif()
    set(is_stream false)
    if(NOT not_stream AND stream)
      set(is_stream true)
    endif()
    set(limit "std::nullopt")
    if(NOT unlimited)
      set(limit "auth::RateLimit{${requests}, ${minutes}LL * 60 * 1000}")
    endif()
    string(APPEND rows "      {\"${name}\", ${needs_session}, ${is_stream}, ${limit}},\n")
  endforeach()
  file(CONFIGURE OUTPUT "${output}" CONTENT [[// Written by cmake/RouteList.cmake from ui/service/routeRules.json; do not edit.
#include "routes/route_list.h"

namespace kova::routes {

const std::vector<RouteRules>& route_list() {
  static const std::vector<RouteRules> list = {
@rows@  };
  return list;
}

}  // namespace kova::routes
]] @ONLY)
endfunction()
