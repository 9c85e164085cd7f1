# Each host setting becomes a base URL with its scheme; plain http goes only
# to loopback unless the build opts in.
if(QUORVEL_ALLOW_CLEARTEXT)
  message(WARNING "QUORVEL_ALLOW_CLEARTEXT is on: sign-in and staff data may cross the network unencrypted.")
  set(QUORVEL_ALLOW_CLEARTEXT_VALUE true)
else()
  set(QUORVEL_ALLOW_CLEARTEXT_VALUE false)
endif()

function(quorvel_base_url setting out)
  set(value "${${setting}}")
  # Build folders made before the scheme was part of the setting carry the old default.
  if(value STREQUAL "127.0.0.1:${QUORVEL_SAMPLE_PORT}")
    set(value "http://${value}")
    set(${setting} "${value}" CACHE STRING "" FORCE)
  endif()
  if(NOT value MATCHES "^[A-Za-z][A-Za-z0-9+.-]*://")
    set(value "https://${value}")
  endif()
  string(REGEX REPLACE "/+$" "" value "${value}")
  if(NOT value MATCHES "^(https?)://([^/?#@:]+|\\[[0-9A-Fa-f:.]+\\])(:[0-9]+)?(/[^?#]*)?$")
    message(FATAL_ERROR "${setting}: \"${${setting}}\" is not a host or an http(s) base URL")
  endif()
  set(scheme "${CMAKE_MATCH_1}")
  set(host "${CMAKE_MATCH_2}")
  if(scheme STREQUAL "http" AND NOT QUORVEL_ALLOW_CLEARTEXT
     AND NOT host MATCHES "^(localhost|127\\.[0-9]+\\.[0-9]+\\.[0-9]+|\\[::1\\])$")
    message(FATAL_ERROR "${setting}: plain http to ${host} is refused; use https, "
                        "or configure with -DQUORVEL_ALLOW_CLEARTEXT=ON to allow it")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

quorvel_base_url(QUORVEL_API_HOST QUORVEL_API_BASE)
quorvel_base_url(QUORVEL_IMAGE_HOST QUORVEL_IMAGE_BASE)
quorvel_base_url(QUORVEL_CHAT_HOST QUORVEL_CHAT_BASE)

# The map's tile template: an http(s) URL with {z}, {x} and {y}, under the
# same plain-http rule as the hosts.
function(quorvel_tile_template setting out)
  set(value "${${setting}}")
  foreach(part "{z}" "{x}" "{y}")
    string(FIND "${value}" "${part}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${setting}: \"${value}\" has no ${part}")
    endif()
  endforeach()
  if(NOT value MATCHES "^(https?)://([^/?#@:]+|\\[[0-9A-Fa-f:.]+\\])(:[0-9]+)?/[^\"\\ ]*$")
    message(FATAL_ERROR "${setting}: \"${value}\" is not an http(s) URL template")
  endif()
  set(scheme "${CMAKE_MATCH_1}")
  set(host "${CMAKE_MATCH_2}")
  if(scheme STREQUAL "http" AND NOT QUORVEL_ALLOW_CLEARTEXT
     AND NOT host MATCHES "^(localhost|127\\.[0-9]+\\.[0-9]+\\.[0-9]+|\\[::1\\])$")
    message(FATAL_ERROR "${setting}: plain http to ${host} is refused; use https, "
                        "or configure with -DQUORVEL_ALLOW_CLEARTEXT=ON to allow it")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

quorvel_tile_template(QUORVEL_MAP_TILE_URL QUORVEL_MAP_TILE_TEMPLATE)
