// Kernel-internal link between error reporting and the log: the stored error
// position and the writing of one log line with a given position.
#ifndef NQ_KERNEL_NQERRORLOG_H
#define NQ_KERNEL_NQERRORLOG_H

namespace nqerrorlog {

// A source position as NqErrPos and NqInfoPos store it.
struct SourcePosition {
    char file[80]; // at most 78 characters
    int line;
};

// A copy of the position of the last NqErrPos.
SourcePosition last_error_position();

// Appends "time file/line: text" to the log (setting the log up on first use)
// and prints it to standard output; the text is cut at 511 characters.
// true when the log file was written.
bool write_log_line(const char *text, const SourcePosition &position);

} // namespace nqerrorlog

#endif
