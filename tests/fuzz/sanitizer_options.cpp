// Linked into every fuzz target: undefined behaviour stops the run like a
// crash, so the input is written out instead of scrolling past in the log.
// The suppressions file names what we leave to a library's owners.
extern "C" const char* __ubsan_default_options() {
  return "halt_on_error=1:print_stacktrace=1:suppressions=" SLOT_UBSAN_SUPPRESSIONS;
}
