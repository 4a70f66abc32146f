// The link tools' symbol scenes. Each part is a level named for its role, tagged as the link
// tools find it, holding a small cube.
#include "nqmovirasymbols.h"

#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "oops/nqoops.h"
#include "plugins/objects/movira/CHRmlinkInt.h"

namespace {

// A part in `scene`: a level named `name` with the integer tag (and a stretch factor, 0: none)
// holding a cube of half size `h` around its origin, or reaching from 0 to 1 along Y for a bar.
bool part(NqOBJ *scene, const char *name, NqINT tag, int value, double stretch = 0, double h = 0.05)
{
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, name, NqTAG_END);
    NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
    if (!level || !cube) {
        if (level) NqObjectDelete(level);
        if (cube) NqObjectDelete(cube);
        return false;
    }
    const double top = stretch > 0 ? 1.0 : h, bottom = stretch > 0 ? 0.0 : -h;
    NqVECTOR p0 = {-h, bottom, -h}, p1 = {h, bottom, -h}, p2 = {-h, top, -h}, p3 = {-h, bottom, h};
    NqSetAttrs(cube, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2, NqCUBEA_P3, &p3, NqTAG_END);
    NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, cube);
    NqSetAttrs(level, tag, NqIntToWord(value), NqTAG_END);
    if (stretch > 0) NqSetAttrs(level, ChSYMA_Stretch, &stretch, NqTAG_END);
    NqSendMsgA3(scene, NqLEVM_ADDTAIL, NULL, NULL, level);
    return true;
}

// The symbol made whole saved at `path` by the data writer; a symbol left unfinished is dropped.
bool save(NqOBJ *model, bool made, const std::string &path)
{
    if (made) return write_data_scene(model, path);
    NqObjectDelete(model);
    return false;
}

} // namespace

bool write_link_symbol(const std::string &path)
{
    NqOBJ *s = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "link symbol", NqTAG_END);
    if (!s) return false;
    const bool made = part(s, "body 1 pick", ChSYMA_OnFrame, 1) && part(s, "body 2 pick", ChSYMA_OnFrame, 2) &&
                      part(s, "marker 1", ChSYMA_OnFrame, 3, 0, 0.1) &&
                      part(s, "marker 2", ChSYMA_OnFrame, 4, 0, 0.08) &&
                      part(s, "bar", ChSYMA_StretchFrom, 4, 1.0, 0.02);
    return save(s, made, path);
}

bool write_link_bodies(const std::string &path)
{
    NqOBJ *s = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "link bodies", NqTAG_END);
    if (!s) return false;
    const bool made = part(s, "ground", ChSYMA_Ground, 1, 0, 0.2) && part(s, "body 1", ChSYMA_Body, 1) &&
                      part(s, "body 2", ChSYMA_Body, 2) && part(s, "contact", ChSYMA_Contact, 1, 0, 0.03);
    return save(s, made, path);
}
