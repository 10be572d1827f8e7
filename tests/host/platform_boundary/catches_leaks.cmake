# check.cmake over a small tree with one leak of each kind outside shell/gtk/, a backend file that
# may use GTK and a file whose words only look like the libraries': every leak is named, nothing else.
#   cmake -DCHECK=<check.cmake> -DFIXTURE=<fixture folder> -P catches_leaks.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${FIXTURE} -P ${CHECK} RESULT_VARIABLE failed
                OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT failed)
  message(FATAL_ERROR "the check let the leaks through:\n${output}")
endif()
foreach(leak IN ITEMS "shell/plugins/opener.cpp: g_app_info_launch_default_for_uri("
                      "shell/plugins/dialog.h: #include <gtk/gtk.h>"
                      "shell/plugins/single_instance.cpp: #include \"shell/gtk/main_thread.h\""
                      "session_file.cpp: GError" "session_file.cpp: gpointer" "session_file.cpp: G_CALLBACK")
  string(FIND "${output}" "${leak}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check did not name \"${leak}\":\n${output}")
  endif()
endforeach()
foreach(innocent IN ITEMS "shell/gtk/backend.cpp" "tray.cpp")
  string(FIND "${output}" "${innocent}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the check named ${innocent}, which uses none of the libraries:\n${output}")
  endif()
endforeach()
