# The desktop's libraries are used by the shell's backend alone: fails when a source file under
# SOURCE_DIR, outside its shell/gtk/ folder, includes a header of GLib, GIO, GTK, GDK, libsoup,
# WebKitGTK or their companions (libsecret, libnotify, keybinder, the app indicator, Pango, Cairo),
# or one of the backend's own headers, or calls, names or expands their functions, types and
# macros. Comments are not read.
#   cmake -DSOURCE_DIR=<the host's src folder> -P check.cmake
if(NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "SOURCE_DIR must name the folder to check")
endif()

set(not_name "(^|[^A-Za-z0-9_])")
set(leaks
  # headers of the libraries, and the backend's own
  "#[ \t]*include[ \t]*[<\"](glib|gio|gobject|gmodule|gdk|gtk|libsoup|webkit|jsc|JavaScriptCore|libsecret|libnotify|keybinder|libayatana-appindicator|pango|cairo|atk)[-a-zA-Z0-9_./]*[>\"]"
  "#[ \t]*include[ \t]*\"shell/gtk/[^\"]*\""
  # their functions called
  "${not_name}(g|gtk|gdk|soup|webkit|jsc|secret|keybinder|app_indicator|pango|cairo|notify_init|notify_uninit|notify_notification)_[a-z0-9_]*[ \t\n]*\\("
  # their macros and constants
  "${not_name}(G|GTK|GDK|SOUP|WEBKIT|JSC|SECRET)_[A-Z][A-Z0-9_]*"
  # their types
  "${not_name}(G|Gtk|Gdk|Soup|WebKit|JSC|Secret|Notify|AppIndicator)[A-Z][a-z][A-Za-z0-9]*"
  "${not_name}g(char|uchar|short|ushort|int|uint|long|ulong|int8|uint8|int16|uint16|int32|uint32|int64|uint64|float|double|size|ssize|offset|intptr|uintptr|pointer|constpointer|boolean|unichar)[^A-Za-z0-9_]"
)

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.hpp" "${SOURCE_DIR}/*.c"
     "${SOURCE_DIR}/*.cc" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.in")
set(found "")
set(checked 0)
foreach(file IN LISTS files)
  if(file MATCHES "^shell/gtk/")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  file(READ "${SOURCE_DIR}/${file}" text)
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" text "${text}")
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  foreach(leak IN LISTS leaks)
    string(REGEX MATCHALL "${leak}" matches "${text}")
    foreach(match IN LISTS matches)
      string(REGEX REPLACE "^[^#A-Za-z]" "" match "${match}")
      string(REGEX REPLACE "^(g[a-z0-9]+)[^A-Za-z0-9_]$" "\\1" match "${match}")
      string(STRIP "${match}" match)
      string(APPEND found "\n  ${file}: ${match}")
    endforeach()
  endforeach()
endforeach()

if(found)
  message(FATAL_ERROR "Only shell/gtk/ may use the desktop's libraries; outside it, use the shell's interface:${found}")
endif()
message(STATUS "${checked} files outside shell/gtk/ use none of the desktop's libraries")
