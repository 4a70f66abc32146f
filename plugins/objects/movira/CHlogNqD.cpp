// The physics plug-in's logs.
#include "plugins/objects/movira/CHlogNqD.h"

#include "oops/nqerror.h"
#include "oops/nqprglng.h"
#include "plugins/objects/movira/CHRutils.h"

namespace chrono {

void ChLogNqD::Output(const char *data, int n)
{
    if (n < 1 || !data) return;
    for (int i = 0; i < n; i++) {
        // A line that reached the limit takes nothing more, newlines included, until a
        // flush from outside.
        if (count > LINE_LIMIT) return;
        if (data[i] == '\n')
            Flush();
        else if (data[i] != 0)
            line += data[i];
        count++;
    }
}

void ChLogNqD::Reset()
{
    line.clear();
    count = 0;
    RestoreDefaultLevel();
}

// The line is always the argument of a "%s", never a format: a '%' in a message prints as is.
void ChLogNqD::Flush()
{
    switch (current_level) {
    case ChERROR:
        NqErrPos("CHlogNqD", 65);
        Nq_Error("%s", line.c_str());
        break;
    case ChWARNING:
        NqInfoPos("CHlogNqD", 62);
        Nq_Info("%s", line.c_str());
        break;
    case ChMESSAGE:
        NqInfoPos("CHlogNqD", 59);
        Nq_Info("%s", line.c_str());
        break;
    case ChSTATUS: ChStatusMsg(line.c_str()); break;
    case ChQUIET: break;
    default:
        NqInfoPos("CHlogNqD", 68);
        Nq_Info("%s", line.c_str());
        break;
    }
    Reset();
}

// Every call prints what it collected: a call ending in a newline prints the line, then an
// empty text.
void ChLogNqDlanguageWindow::Output(const char *data, int n)
{
    ChLogNqD::Output(data, n);
    Flush();
}

void ChLogNqDlanguageWindow::Flush()
{
    if (current_level != ChQUIET && language_object)
        NqSendMsgA3(language_object, NqPLM_PRINT, (void *)"%s", NULL, (void *)line.c_str());
    Reset();
}

} // namespace chrono
