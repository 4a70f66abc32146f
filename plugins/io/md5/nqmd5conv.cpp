// The MD5 format class "Doom3 MD5" (1077, a subclass of the import/export class 109): one object
// per load or save. A save gathers one mesh per subdivision surface and writes the MD5 mesh file
// at its end, through the file the base writes beside the target and puts in place; a load
// checks the file (nqmd5read.cpp) and builds nothing.
#include <stdio.h>
#include <string.h>

#include <charconv>
#include <string>

#include "core/nqvector.h"
#include "nqcode/nqfiler.h"
#include "nqcode/nqimpexp.h"
#include "nqlayer/nqobjlayer.h"
#include "nqmd5priv.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqsubdiv.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "plugins/io/md5/nqmd5conv.h"

namespace {

const char *const kSource = "class";

struct nqidata {
    FILE *fp;   // the stream of the file the base opened
    char *name; // owned
    NqOBJ *prim_layer;
    NqINT mode;   // 1 read, otherwise write
    NqOBJ *model; // referenced
    NqOBJ *pi;
    int count_total, count_current;
    std::string *meshes; // owned: the mesh blocks of a save, written at its end
    NqINT nmeshes;
    NqINT failed;
    NqINT opened;
};

NqCLASSREG conv_reg;

nqidata *conv_data(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

int layer_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    conv_data(cl, obj)->prim_layer = (NqOBJ *)given->value;
    return 1;
}

const NqTAGNAME conv_attrs[] = {
    NqField("FileName", NqIEA_FileName, NqTID_STRING, NqIN(nqidata, name))
        .subtyped(NqTNS_FILENAME)
        .max_length(250)
        .refused(),
    // One object serves one load or one save: the mode is given at creation.
    NqGivenAtCreation<nqidata, &nqidata::mode, &nqidata::opened>("Mode", NqIEA_Mode).range(0, 1).refused(),
    NqHeldObject<nqidata, &nqidata::model>("Model", NqIEA_Model),
    NqFollowed("PrimLayer", NqIEA_PrimLayer, NqTID_OBJECT, layer_before),
    NqTAGNAME{},
};
const NqATTRCLASS conv_class = {conv_attrs, nullptr, "Doom3 MD5", nullptr, nullptr, nullptr};

// ---- the writer ----

void put_number(std::string &out, double v)
{
    char buf[32];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}
void put_int(std::string &out, long long v)
{
    char buf[24];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// A name as a quoted MD5 text: quotes and control characters become '_'.
std::string quoted(const char *name)
{
    std::string s = "\"";
    for (const char *p = name ? name : ""; *p; p++) s += (*p == '"' || (unsigned char)*p < 32) ? '_' : *p;
    return s + "\"";
}

int exportHeader(FILE *fp)
{
    fprintf(fp, "MD5Version %i\n", MD5VERSION);
    return ferror(fp) ? 0 : 1;
}

// One mesh block: the surface's points in absolute space, each its own vertex with one weight
// of the root joint, every face a fan of triangles.
int exportSDS(nqidata *d, NqOBJ *sds)
{
    if ((NqCLID)NqCL_ID(sds) != NqCLID_SUBDIVISION) return 0;
    char *name = NULL;
    NqINT pcount = 0, fcount = 0;
    NqVECTOR *points = NULL, *uvs = NULL;
    NqSUBDIVFACE *faces = NULL;
    NqGetAttrs(sds, NqRA_Name, &name, NqSUBDIVA_PointCount, &pcount, NqSUBDIVA_Points, &points, NqSUBDIVA_FaceCount,
               &fcount, NqSUBDIVA_Faces, &faces, NqSUBDIVA_UVCoords, &uvs, NqTAG_END);
    if (!points) pcount = 0;
    if (!faces) fcount = 0;
    long long triangles = 0;
    for (NqINT f = 0; f < fcount; f++) {
        if (faces[f].vcount < 3) continue;
        if (!faces[f].vertexindices) NqFAIL(0, "nqmd5conv: a face of '%s' has no vertices", name ? name : "");
        for (NqINT k = 0; k < faces[f].vcount; k++)
            if (faces[f].vertexindices[k] < 0 || faces[f].vertexindices[k] >= pcount)
                NqFAIL(0, "nqmd5conv: a face of '%s' names a point it does not have", name ? name : "");
        triangles += faces[f].vcount - 2;
    }
    std::string &out = *d->meshes;
    out += "mesh {\n\tshader " + quoted(name) + "\n\n\tnumverts ";
    put_int(out, pcount);
    out += "\n";
    for (NqINT i = 0; i < pcount; i++) {
        out += "\tvert ";
        put_int(out, i);
        out += " ( ";
        put_number(out, uvs ? uvs[i].r : 0.0);
        out += " ";
        put_number(out, uvs ? uvs[i].s : 0.0);
        out += " ) ";
        put_int(out, i);
        out += " 1\n";
    }
    out += "\n\tnumtris ";
    put_int(out, triangles);
    out += "\n";
    long long t = 0;
    for (NqINT f = 0; f < fcount; f++)
        for (NqINT k = 1; faces[f].vcount >= 3 && k + 1 < faces[f].vcount; k++) {
            out += "\ttri ";
            put_int(out, t++);
            for (NqINT c : {faces[f].vertexindices[0], faces[f].vertexindices[k], faces[f].vertexindices[k + 1]}) {
                out += " ";
                put_int(out, c);
            }
            out += "\n";
        }
    out += "\n\tnumweights ";
    put_int(out, pcount);
    out += "\n";
    for (NqINT i = 0; i < pcount; i++) {
        NqVECTOR p = points[i];
        NqSendMsgA3(sds, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &p);
        out += "\tweight ";
        put_int(out, i);
        out += " 0 1 ( ";
        put_number(out, p.r);
        out += " ";
        put_number(out, p.s);
        out += " ";
        put_number(out, p.t);
        out += " )\n";
    }
    out += "}\n\n";
    d->nmeshes++;
    return 1;
}

// The file after its header line: the command line, one root joint, the meshes.
bool write_body(nqidata *d)
{
    std::string head = "commandline \"\"\n\nnumJoints 1\nnumMeshes ";
    put_int(head, d->nmeshes);
    head += "\n\njoints {\n\t\"origin\"\t-1 ( 0 0 0 ) ( 0 0 0 )\t\t// \n}\n\n";
    return fwrite(head.data(), 1, head.size(), d->fp) == head.size() &&
           fwrite(d->meshes->data(), 1, d->meshes->size(), d->fp) == d->meshes->size() && fflush(d->fp) == 0 &&
           !ferror(d->fp);
}

// ---- the object ----

void *conv_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqTAG *given = (NqTAG *)p3;
    const NqINT mode = NqWordToInt(NqTagVal(given, NqIEA_Mode, NqIntToWord(0)));
    // The base opens the file: for reading as it is, for writing beside it, put in place at the end.
    NqTAG tags[] = {{NqIEA_OpenClose, NqIntToWord(1)}, {NqIEA_Binary, NqIntToWord(0)}, {NqTAG_MORE, given}};
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, tags);
    if (!o) return NULL;
    nqidata *d = conv_data(cl, o);
    d->meshes = new std::string();
    NqAttrTakeCreation(cl, o, given, &conv_class);
    d->mode = mode;
    d->opened = 1;
    NqOBJ *file = NULL;
    NqTAG base[] = {{NqIEA_File, &file}, {NqIEA_PrimLayer, &d->prim_layer}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, o, NqRM_GET, NULL, NULL, base);
    if (file) NqGetAttrs(file, NqRA_SysObject, &d->fp, NqTAG_END);
    const bool ok = d->fp && (mode == 1 ? nqmd5::importHeader(d->fp) : exportHeader(d->fp));
    if (!ok) {
        d->failed = 1;
        NqObjectDelete(o);
        return NULL;
    }
    return o;
}

// A copy has the original's settings and none of its file.
void *conv_copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &conv_class);
    if (!c) return NULL;
    nqidata *d = conv_data(cl, c);
    d->meshes = new std::string(*conv_data(cl, obj)->meshes);
    if (d->model) NqSendMsgA3(d->model, NqRM_REF, NULL, NULL, NULL);
    d->fp = NULL;
    d->pi = NULL;
    d->failed = 1;
    return c;
}

void *conv_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqidata *d = conv_data(cl, obj);
    void *unused;
    NqAttrHandle(cl, obj, NqRM_DELETE, p1, p2, p3, &conv_class, &unused); // frees the name
    delete d->meshes;
    d->meshes = NULL;
    if (d->model) NqSendMsgA3(d->model, NqRM_UNREF, NULL, NULL, NULL);
    d->model = NULL;
    d->fp = NULL; // the base closes the stream
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

void *save_objects(nqidata *d, NqOBJ *prim)
{
    if (d->mode == 1 || !d->fp || d->failed || !prim) return NULL;
    if ((NqCLID)NqCL_ID(prim) != NqCLID_SUBDIVISION) return NqIntToWord(1);
    if (exportSDS(d, prim)) return NqIntToWord(1);
    d->failed = 1;
    return NULL;
}

void *end_write(NqCLASS *cl, NqOBJ *obj)
{
    nqidata *d = conv_data(cl, obj);
    if (d->mode == 1 || !d->fp || d->failed) return NULL;
    if (!write_body(d)) {
        d->failed = 1;
        NqFAIL(NULL, "nqmd5conv: '%s' could not be written; the file is left as it was", d->name ? d->name : "");
    }
    d->fp = NULL;
    return NqDoSuperA3(cl, obj, NqIEM_ENDWRITE, NULL, NULL, NULL) ? NqIntToWord(1) : NULL;
}

// The check runs under the layer's lock in one undo step; a replacing load empties the layer
// only after the whole file checked.
void *read_objects(nqidata *d, bool replace)
{
    if (d->mode != 1 || !d->fp) return NULL;
    NqOBJ *layer = d->prim_layer;
    if (layer) {
        NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        NqSendMsgA3(layer, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
    }
    const int parsed = nqmd5::parseNQMD5CONV(layer, d->fp);
    if (parsed && replace && layer) NqSendMsgA3(layer, NqOLAYM_DELETEALL, NULL, NULL, NULL);
    if (layer) {
        NqSendMsgA3(layer, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
        NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    }
    if (!parsed) {
        NqErrPos(kSource, __LINE__);
        Nq_Error("Cannot parse MD5 file!");
        return NULL;
    }
    return NqIntToWord(1);
}

void *conv_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return conv_create(cl, obj, p1, p2, p3);
    case NqRM_COPY: return conv_copy(cl, obj, p1, p2, p3);
    case NqRM_DELETE: return conv_delete(cl, obj, p1, p2, p3);
    case NqIEM_WRITEOBJECTS: return save_objects(conv_data(cl, obj), (NqOBJ *)p3);
    case NqIEM_READOBJECTS: return read_objects(conv_data(cl, obj), NqWordToInt(p3) != 0);
    case NqIEM_BEGINREAD:
    case NqIEM_ENDREAD: return NqIntToWord(1);
    case NqIEM_ENDWRITE: return end_write(cl, obj);
    case NqIECM_GETFILEEXTENSION: return (void *)NqMD5_EXTENSION;
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&conv_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &conv_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int RegisterNQMD5CONVClass(NqAPP *app)
{
    if (conv_reg.cl) return 1;
    if (!NqRegisterImportExportClass(app) || !NqRegisterFilerClass(app) || !NqRegisterSubdivisionClass(app)) return 0;
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(1)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_IMPORTEXPORT,
                                   NqCLID_NQMD5CONV,
                                   conv_dispatch,
                                   (int)sizeof(nqidata),
                                   "Doom3 MD5",
                                   "nqmd5conv",
                                   NULL,
                                   0,
                                   tags,
                                   NULL};
    if (!NqClassRegister(app, &def, &conv_reg)) return 0;
    NqSendClassMsgA3(NqCLID_FILER, NqFIRCM_REGISTERSAVER, (void *)NqMD5_FORMATNAME, NULL,
                     NqIntToWord(NqCLID_NQMD5CONV));
    NqSendClassMsgA3(NqCLID_FILER, NqFIRCM_REGISTERLOADER, (void *)NqMD5_FORMATNAME, NULL,
                     NqIntToWord(NqCLID_NQMD5CONV));
    return 1;
}
