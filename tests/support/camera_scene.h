// A scene of cameras opened from its file, as the running host opens one: the filer loads the
// file into a new scene level of a primitive layer and makes that level the layer's scene root.
// Nothing here names the root by hand.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqfiler.h"
#include "nqobj/nqcamobj.h"
#include "nqobj/nqlevel.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

struct LoadedCameraScene {
    std::string dir;              // the work directory of the scene file
    NqOBJ *level = nullptr;       // the level the file was loaded into
    std::vector<NqOBJ *> cameras; // the loaded cameras, in the file's order

    LoadedCameraScene()
    {
        char pattern[] = "/tmp/nqcamscene-XXXXXX";
        if (mkdtemp(pattern)) dir = pattern;
    }
    ~LoadedCameraScene()
    {
        std::error_code ignored;
        if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
    }
    LoadedCameraScene(const LoadedCameraScene &) = delete;
    LoadedCameraScene &operator=(const LoadedCameraScene &) = delete;

    // Saves `count` cameras, the first one current, into a scene file, and loads it through a
    // filer bound to `prims`; false when a step failed.
    bool load(NqAPP *app, NqOBJ *prims, int count)
    {
        if (dir.empty() || !NqRegisterFilerClass(app)) return false;
        const std::string path = dir + "/cameras.nqd";
        if (!save(path, count)) return false;
        level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "Scene", NqTAG_END);
        NqOBJ *filer = level
                           ? (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, level, NqFIRA_Prims, prims, NqTAG_END)
                           : nullptr;
        const bool loaded = filer && NqSendMsg(filer, NqFIRM_LOAD, NqFIRA_FileName, path.c_str(), NqTAG_END);
        if (filer) NqObjectDelete(filer);
        if (!loaded) return false;
        for (intptr_t i = 0;; i++) {
            NqOBJ *o = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
            if (!o) break;
            if (NqObjectIsOfKind(o, NqCLID_CAMERA)) cameras.push_back(o);
        }
        return (int)cameras.size() == count;
    }

    // Whether each loaded camera is current, in order.
    std::vector<NqINT> current() const
    {
        std::vector<NqINT> out;
        for (NqOBJ *c : cameras) {
            NqINT on = -1;
            NqGetAttrs(c, NqCAMA_IsCurrent, &on, NqTAG_END);
            out.push_back(on);
        }
        return out;
    }

  private:
    static bool save(const std::string &path, int count)
    {
        NqOBJ *saved = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        if (!saved) return false;
        for (int i = 0; i < count; i++) {
            NqOBJ *cam = (NqOBJ *)NqObjectCreate(NqCLID_CAMERA, NqTAG_END);
            if (!cam) continue;
            NqSetAttrs(cam, NqCAMA_IsCurrent, NqIntToWord(i == 0), NqTAG_END);
            NqSendMsgA3(saved, NqLEVM_ADDTAIL, NULL, NULL, cam);
        }
        NqOBJ *filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, saved, NqTAG_END);
        const bool ok = filer && NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, path.c_str(), NqTAG_END);
        if (filer) NqObjectDelete(filer);
        NqObjectDelete(saved);
        return ok;
    }
};
