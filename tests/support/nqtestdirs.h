// Where the tests find what the build made (programs, libraries, plug-ins) and the tree's test
// data. The paths are compiled into one small object of their own.
#pragma once

namespace nqtest {

const char *binary_dir(); // the build folder: bin/, lib/, plugins/, testplugins/
const char *data_dir();   // tests/data of the tree
const char *plugin_dir(); // the build's plug-in folder

} // namespace nqtest
