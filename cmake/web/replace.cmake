# replace_once(VAR FROM TO): replaces FROM in the text held in VAR with TO, and stops the build
# when FROM is not there: a patch or template that no longer matches must not pass silently.
function(replace_once var from to)
  string(FIND "${${var}}" "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "replace_once: \"${from}\" not found where it should be replaced")
  endif()
  string(REPLACE "${from}" "${to}" text "${${var}}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()
