# Our own code builds with warnings as errors; third-party headers come in as SYSTEM.
function(hv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Werror)
endfunction()
