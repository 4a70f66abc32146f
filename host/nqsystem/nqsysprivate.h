/*
 * Inner interfaces of the host's system layer, shared by its sources only.
 */
#ifndef NQ_HOST_NQSYSTEM_NQSYSPRIVATE_H
#define NQ_HOST_NQSYSTEM_NQSYSPRIVATE_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "nqsystem/nqsystem.h"

namespace nqsys {

/* ---- text files of sections and name=value lines (registry, locale catalogues) ---- */

/* section -> (name -> value) */
using IniData = std::map<std::string, std::map<std::string, std::string>>;

/* Escapes backslash, newline, carriage return, '=', '[', ']' and '#' with a backslash. */
std::string ini_escape(const std::string &text);
/* Reads "[section]" and "name=value" lines into `data` (adding to what it holds). */
void ini_parse(const std::string &text, IniData &data);
/* The text of `data`, after a comment line `title` (may be empty). */
std::string ini_format(const IniData &data, const std::string &title);

enum class FileRead { Ok, Missing, Failed };
/* Reads a whole file; `error` receives the reason of a failure. */
FileRead read_whole_file(const std::string &path, std::string &content, std::string &error);
/* Writes `content` as the whole of `path` through the kernel's write path, readable by the
   user only (the registry: the user's private settings). Makes missing parent directories.
   False with `error` set on failure, `path` then is untouched. */
bool write_file_atomically(const std::string &path, const std::string &content, std::string &error);

/* ---- registry ---- */

/* Saves every database with unsaved changes; false when one could not be saved. */
bool save_all_registries();

/* ---- command-line options ---- */

/* What the system layer keeps for one application (app->app_private). */
struct AppPrivate {
    std::vector<std::unique_ptr<char *[]>> string_arrays; /* values of NqOPT_ARRAY STRING */
    std::vector<std::unique_ptr<int[]>> int_arrays;       /* values of NqOPT_ARRAY INT */
};

/* Parses app->argc/argv as P3SystemDependInitP1 describes; false after a reported error. */
bool parse_options(NqAPP *app, AppPrivate &priv, NqOPTIONDESC *options, int count, void *values);

/* ---- threads ---- */

/* Makes the calling thread the main thread. */
void set_main_thread();

} // namespace nqsys

#endif
