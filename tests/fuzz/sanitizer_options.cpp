// Linked into every fuzz target: undefined behaviour stops the run like a
// crash, so the input is written out instead of scrolling past in the log.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
