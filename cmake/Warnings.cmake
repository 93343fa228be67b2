# Our own code builds with these warnings; third-party headers come in as SYSTEM. They are
# errors only where we choose (the presets and CI): another compiler or optimiser may raise
# new ones, and a packager's build must not stop on them.
option(HV_WERROR "Treat warnings in our own code as errors" OFF)
function(hv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wnon-virtual-dtor)
  # GCC 12 at -O3 reports overlapping copies inside std::string that cannot happen (any
  # string assigned or prefixed with a literal); -O2 builds keep the check.
  target_compile_options(${target} PRIVATE
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>,$<CONFIG:Release>>:-Wno-restrict>)
  if(HV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
