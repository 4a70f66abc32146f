// The macro monitor's writer for JavaScript: one recorded action as the script statements that
// repeat it, appended to the monitor's shell. Pure text generation: nothing is kept between
// events.
#include <ctype.h>
#include <string.h>

#include <string>

#include "nqcode/nqmacmon.h"
#include "nqcode/nqmacro.h"
#include "nqwin/nqshell.h"
#include "oops/nqoops.h"
#include "oops/nqprglng.h"
#include "plugins/pl/js/nqjs.h"
#include "plugins/pl/js/nqjstext.h"

namespace {

using nqjstext::append_number;

// The name of a method number or tag; NULL when the lookup knows none (its stand-in texts are
// no identifiers).
const char *name_for(int id, int kind)
{
    if (!NqClassFind(NqCLID_PRGLNG)) return NULL;
    const char *name =
        (const char *)NqSendClassMsgA3(NqCLID_PRGLNG, NqPLCM_GETNAMEFORID, NULL, NqIntToWord(kind), NqIntToWord(id));
    if (!name || !(isalpha((unsigned char)*name) || *name == '_')) return NULL;
    for (const char *c = name; *c; c++)
        if (!isalnum((unsigned char)*c) && *c != '_') return NULL;
    return name;
}

// The part of a name after its first underscore; the whole name without one.
const char *after_underscore(const char *name)
{
    const char *u = strchr(name, '_');
    return u ? u + 1 : name;
}

void numbers(std::string &out, const double *v, int n)
{
    for (int i = 0; i < n; i++) {
        if (i) out += ", ";
        append_number(out, v[i]);
    }
}

// The declarations of the parameters that are not written inline: p<index> for each.
void alloc_parameters(std::string &out, const NqMACEVENT *ev)
{
    for (int i = 0; i < ev->num_params; i++) {
        const NqMACEVENTPARAM &p = ev->params[i];
        const std::string var = "var p" + std::to_string(i) + " = ";
        switch (p.type) {
        case NqMCTP_FLOAT:
            out += var;
            append_number(out, p.value.f);
            out += ";\n";
            break;
        case NqMCTP_VECTOR: {
            const double v[3] = {p.value.v.r, p.value.v.s, p.value.v.t};
            out += var + "new nqVect(";
            numbers(out, v, 3);
            out += ");\n";
            break;
        }
        case NqMCTP_UV: {
            const double v[2] = {p.value.uv.u, p.value.uv.v};
            out += var + "new nqVect(";
            numbers(out, v, 2);
            out += ", 0.0);\n";
            break;
        }
        case NqMCTP_VECTOR4: {
            const double v[4] = {p.value.v4.x, p.value.v4.y, p.value.v4.z, p.value.v4.w};
            out += var + "new nqVect4(";
            numbers(out, v, 4);
            out += ");\n";
            break;
        }
        case NqMCTP_COLOR: {
            const double v[4] = {p.value.c.red, p.value.c.green, p.value.c.blue, p.value.c.alpha};
            out += var + "new nqVect4(";
            numbers(out, v, 4);
            out += ");\n";
            break;
        }
        case NqMCTP_COLOR3: {
            const double v[3] = {p.value.c3.red, p.value.c3.green, p.value.c3.blue};
            out += var + "new nqVect(";
            numbers(out, v, 3);
            out += ");\n";
            break;
        }
        case NqMCTP_COORDSYS: {
            const NqCOORDSYS &cs = p.value.cs;
            const double v[12] = {cs.origin.r, cs.origin.s, cs.origin.t, cs.hor.r,  cs.hor.s,  cs.hor.t,
                                  cs.vert.r,   cs.vert.s,   cs.vert.t,   cs.norm.r, cs.norm.s, cs.norm.t};
            out += var + "new nqCoordsys(";
            numbers(out, v, 12);
            out += ");\n";
            break;
        }
        default: break; // INT, STRING and OBJECT are written inline
        }
    }
}

void value_text(std::string &out, const NqMACEVENTPARAM &p, int index)
{
    switch (p.type) {
    case NqMCTP_INT: out += std::to_string(p.value.i); break;
    case NqMCTP_STRING:
        if (p.value.s)
            nqjstext::append_literal(out, p.value.s);
        else
            out += "NULL";
        break;
    case NqMCTP_OBJECT: out += "null"; break; // an object has no script text of its own
    case NqMCTP_FLOAT:
    case NqMCTP_VECTOR:
    case NqMCTP_COLOR:
    case NqMCTP_COORDSYS:
    case NqMCTP_VECTOR4:
    case NqMCTP_COLOR3:
    case NqMCTP_UV: out += "p" + std::to_string(index); break;
    default: out += "null"; break;
    }
}

// The fixed parameters, each after ", " when something precedes it.
void dump_fixed_params(std::string &out, const NqMACEVENT *ev, bool preceded)
{
    for (int i = 0; i < ev->num_params; i++) {
        if (ev->params[i].tag) continue;
        if (preceded) out += ", ";
        value_text(out, ev->params[i], i);
        preceded = true;
    }
}

// The tag pairs, each as its name (or number), ", " and its value, after ",\n\t" when something
// precedes it.
void dump_tags(std::string &out, const NqMACEVENT *ev, bool preceded)
{
    for (int i = 0; i < ev->num_params; i++) {
        const NqMACEVENTPARAM &p = ev->params[i];
        if (!p.tag) continue;
        if (preceded) out += ",\n\t";
        const char *name = name_for(p.tag, NqITS_ATTR);
        out += name ? std::string(name) : std::to_string(p.tag);
        out += ", ";
        value_text(out, p, i);
        preceded = true;
    }
}

std::string target_expression(const NqMACEVENT *ev)
{
    return "NqMacro.FINDTARGET(" + nqjstext::literal(ev->target ? ev->target : "") + ")";
}

// The call form: one function of the NqDo family by the kind, the fixed parameters and whether
// there are tag pairs. Those functions take at most two plain parameters before a tag list
// and three before one value; a statement they cannot express starts with "ERROR".
void dump_c_call(std::string &out, const NqMACEVENT *ev, bool ext, int fixed, int tagged, const std::string &target)
{
    const char *fn = NULL;
    if (tagged == 0) {
        static const char *const plain[2][4] = {{"NqDoA", "NqDoA", "NqDoA2", "NqDoA3"},
                                                {"NqDoEA", "NqDoEA", "NqDoEA2", "NqDoEA3"}};
        if (fixed <= 3) fn = plain[ext][fixed];
    } else {
        static const char *const with_tags[2][3] = {{"NqDo", "NqDo2", "NqDo3"}, {"NqDoE", "NqDoE2", "NqDoE3"}};
        if (fixed <= 2) fn = with_tags[ext][fixed];
    }
    const char *ename = ext ? ev->m.emth : NULL;
    if (!fn || (ext && (!ename || !*ename))) {
        out += "ERROR";
        dump_fixed_params(out, ev, false);
        dump_tags(out, ev, fixed > 0);
        out += ");\n";
        return;
    }
    out += fn;
    out += "(" + target + ", ";
    if (ext)
        nqjstext::append_literal(out, ename);
    else
        out += std::to_string(ev->m.mth);
    dump_fixed_params(out, ev, true);
    dump_tags(out, ev, true);
    out += ");\n";
}

// One statement per named tag pair: target.Set<Name>(fixed parameters, value).
void dump_attrs(std::string &out, const NqMACEVENT *ev, const char *verb, const std::string &target)
{
    for (int i = 0; i < ev->num_params; i++) {
        const NqMACEVENTPARAM &p = ev->params[i];
        if (!p.tag) continue;
        const char *name = name_for(p.tag, NqITS_ATTR);
        if (!name || !strchr(name, '_')) continue;
        out += target + "." + verb + after_underscore(name) + "(";
        dump_fixed_params(out, ev, false);
        bool any_fixed = false;
        for (int k = 0; k < ev->num_params; k++) any_fixed = any_fixed || ev->params[k].tag == 0;
        if (any_fixed) out += ", ";
        value_text(out, p, i);
        out += ");\n";
    }
}

} // namespace

void js_dump_macevent(NqOBJ *shell, NqMACEVENT *ev)
{
    if (!shell || !ev || ev->num_params < 0 || (ev->num_params && !ev->params)) return;
    int fixed = 0, tagged = 0;
    for (int i = 0; i < ev->num_params; i++) (ev->params[i].tag ? tagged : fixed)++;
    std::string out;
    alloc_parameters(out, ev);
    const std::string target = target_expression(ev);
    // The A kinds are never recorded; one that arrives is written as its plain kind.
    const bool ext = ev->type == NqSEND_EMSG || ev->type == NqSEND_EMSGA;
    if (ext) {
        dump_c_call(out, ev, true, fixed, tagged, target);
    } else {
        const char *name = name_for(ev->m.mth, NqITS_MTH);
        if (!name) {
            dump_c_call(out, ev, false, fixed, tagged, target);
        } else if (!strcmp(name, "NqRM_SET") || !strcmp(name, "NqRM_SETINDEXEDATTR")) {
            dump_attrs(out, ev, "Set", target);
        } else if (!strcmp(name, "NqRM_GET") || !strcmp(name, "NqRM_GETINDEXEDATTR")) {
            dump_attrs(out, ev, "Get", target);
        } else {
            out += target + "." + after_underscore(name) + "(";
            dump_fixed_params(out, ev, false);
            dump_tags(out, ev, fixed > 0);
            out += ");\n";
        }
    }
    if (!out.empty()) NqSendMsgA3(shell, NqSHELLM_WRITE, NULL, NULL, (void *)out.c_str());
}
