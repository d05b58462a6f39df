# The NES test program (tests/games/nes/backdrop.s) assembled with cc65 into
# the build folder. ca65 and ld65 are called apart: cl65 writes its object
# file next to the source whatever --obj-path says, which put a build product
# into the checkout.
find_program(TARVO_CA65 ca65)
find_program(TARVO_LD65 ld65)
find_file(TARVO_NES_CFG nes.cfg PATHS /usr/share/cc65/cfg NO_DEFAULT_PATH)

# tarvo_nes_program(<target> <output variable>): a custom target building the
# program in the current binary folder; the variable holds its path, or is
# empty when cc65 is missing.
function(tarvo_nes_program target out_var)
  if(NOT TARVO_CA65 OR NOT TARVO_LD65 OR NOT TARVO_NES_CFG)
    set(${out_var} "" PARENT_SCOPE)
    return()
  endif()
  set(source ${PROJECT_SOURCE_DIR}/tests/games/nes/backdrop.s)
  set(object ${CMAKE_CURRENT_BINARY_DIR}/backdrop.o)
  set(program ${CMAKE_CURRENT_BINARY_DIR}/backdrop.nes)
  add_custom_command(OUTPUT ${program}
    COMMAND ${TARVO_CA65} -t nes -o ${object} ${source}
    COMMAND ${TARVO_LD65} -C ${TARVO_NES_CFG} -o ${program} ${object} nes.lib
    DEPENDS ${source}
    COMMENT "Assembling the NES test program")
  add_custom_target(${target} DEPENDS ${program})
  set(${out_var} ${program} PARENT_SCOPE)
endfunction()
