# What a setup carries (the programs and the setup program that goes on a
# floppy's first disk with the loader) is linked for size wherever the
# sanitizers are off: every function and datum in a section of its own, so
# the linker drops those nothing uses, and the position-independent
# programs' relocations packed (most are relative).
if(NOT QX_SANITIZE)
  add_compile_options(-ffunction-sections -fdata-sections)
  add_link_options(LINKER:--gc-sections LINKER:-z,pack-relative-relocs)
endif()
