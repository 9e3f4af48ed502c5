# What the planted-break scripts share: a copy of the project's files for one case, a file
# planted in it, and the check's verdict compared with the one expected.

# A fresh copy of `folders` (relative to ROOT) in SCRATCH/case.
function(copy_for_case case folders)
  set(dir "${SCRATCH}/${case}")
  file(REMOVE_RECURSE "${dir}")
  foreach(folder IN LISTS folders)
    get_filename_component(parent "${dir}/${folder}" DIRECTORY)
    file(COPY "${ROOT}/${folder}" DESTINATION "${parent}")
  endforeach()
endfunction()

# `expected` empty: the command must pass; otherwise it must fail and say `expected`.
function(expect_verdict case expected)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expected STREQUAL "")
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${case}: the check failed on the untouched copy:\n${out}${err}")
    endif()
  elseif(status EQUAL 0)
    message(FATAL_ERROR "${case}: the check passed; it should have said \"${expected}\"")
  else()
    string(FIND "${err}${out}" "${expected}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${case}: the check failed without saying \"${expected}\":\n${out}${err}")
    endif()
  endif()
  message(STATUS "${case}: as expected")
endfunction()
