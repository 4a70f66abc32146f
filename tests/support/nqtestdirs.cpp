#include "support/nqtestdirs.h"

namespace nqtest {

const char *binary_dir() { return NQ_TEST_BINARY_DIR; }
const char *data_dir() { return NQ_TEST_DATA_DIR; }
const char *plugin_dir() { return NQ_TEST_PLUGIN_DIR; }

} // namespace nqtest
