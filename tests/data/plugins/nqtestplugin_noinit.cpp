// Test plug-in without the entry point NqLibraryInit.
extern "C" __attribute__((visibility("default"))) int NqTestPluginNoInitMarker(void) { return 42; }
