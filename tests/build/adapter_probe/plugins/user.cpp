// A source outside the probe's adapter that includes the adapter's library: refused.
#include <probelib/probe.h>
