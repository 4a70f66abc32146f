// The adapter of the check's probe: it may include its library's headers.
#include <probelib/probe.h>
