# AddressSanitizer and UndefinedBehaviorSanitizer for the whole build: every
# target, the core library included, is instrumented, and any report aborts.
if(KELM_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

# Fuzzing builds instrument every target for coverage, the core included, so
# that libFuzzer can see which paths of the parsers an input reaches.
if(KELM_BUILD_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()
