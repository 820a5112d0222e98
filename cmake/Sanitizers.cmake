# AddressSanitizer and UndefinedBehaviorSanitizer for the whole build: every
# target, the core library included, is instrumented, and any report aborts.
if(KELM_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
