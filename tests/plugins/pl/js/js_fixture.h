// Fixture of the JavaScript plug-in's tests: the host's classes and every built plug-in loaded
// as nqhost loads them, an object layer with a cube as the scene, and a language object whose
// model it is. The plug-in's conversion functions are taken from the loaded module by name.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "jsapi/nqjsapi.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqcube.h"
#include "oops/nqprglng.h"
#include "plugins/pl/js/jsutils.h"
#include "plugins/pl/js/nqjs.h"
#include "plugins/pl/js/nqjsconv.h"
#include "support/host_classes.h"

namespace jstest {

// The plug-in's exported functions, found in the loaded module.
struct PluginFunctions {
    decltype(&jsval_to_nqobj) to_nqobj = nullptr;
    decltype(&nqobj_to_jsval) to_jsval = nullptr;
    decltype(&js_var_to_nq) var_to_nq = nullptr;
    decltype(&nq_var_to_js) var_to_js = nullptr;
    decltype(&jsval_to_nqoops) to_nqoops = nullptr;
    decltype(&jsval_to_nqoops_t) to_nqoops_t = nullptr;
    decltype(&jsargs_to_taglist) to_taglist = nullptr;
    decltype(&jsval_free_mem) free_mem = nullptr;
    decltype(&nqjs_attr_value) attr_value = nullptr;
    decltype(&nqjs_read_attr) read_attr = nullptr;
    decltype(&nqjs_wrapper_of) wrapper_of = nullptr;

    bool load()
    {
        std::string path = std::string(nqtest::plugin_dir()) + "/libnqjs.so";
        void *h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!h) return false;
        to_nqobj = (decltype(to_nqobj))dlsym(h, "jsval_to_nqobj");
        to_jsval = (decltype(to_jsval))dlsym(h, "nqobj_to_jsval");
        var_to_nq = (decltype(var_to_nq))dlsym(h, "js_var_to_nq");
        var_to_js = (decltype(var_to_js))dlsym(h, "nq_var_to_js");
        to_nqoops = (decltype(to_nqoops))dlsym(h, "jsval_to_nqoops");
        to_nqoops_t = (decltype(to_nqoops_t))dlsym(h, "jsval_to_nqoops_t");
        to_taglist = (decltype(to_taglist))dlsym(h, "jsargs_to_taglist");
        free_mem = (decltype(free_mem))dlsym(h, "jsval_free_mem");
        attr_value = (decltype(attr_value))dlsym(h, "nqjs_attr_value");
        read_attr = (decltype(read_attr))dlsym(h, "nqjs_read_attr");
        wrapper_of = (decltype(wrapper_of))dlsym(h, "nqjs_wrapper_of");
        dlclose(h); // the host keeps it open
        return to_nqobj && to_jsval && var_to_nq && var_to_js && to_nqoops && to_nqoops_t && to_taglist && free_mem &&
               attr_value && read_attr && wrapper_of;
    }
};

class JsTest : public HostClassesFixture {
  protected:
    NqOBJ *layer = nullptr;
    NqOBJ *cube = nullptr;
    NqOBJ *lang = nullptr;
    PluginFunctions fn;

    void SetUp() override
    {
        HostClassesFixture::SetUp();
        ASSERT_NE(NqClassFind(NqCLID_JAVASCRIPT), nullptr) << "libnqjs was not loaded";
        ASSERT_TRUE(fn.load());
        NqAppSetHome(app, const_cast<char *>(nqtest::binary_dir()), NULL); // where scripts/js is
        layer = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
        ASSERT_NE(layer, nullptr);
        cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
        ASSERT_NE(cube, nullptr);
        NqSendMsgA(layer, NqOLAYM_INSERT, cube);
        lang = language();
        ASSERT_NE(lang, nullptr);
        clearErrors();
    }

    void TearDown() override
    {
        if (lang) NqObjectDelete(lang);
        if (layer) NqObjectDelete(layer);
        HostClassesFixture::TearDown();
    }

    NqOBJ *language() { return (NqOBJ *)NqObjectCreate(NqCLID_JAVASCRIPT, NqPLA_Model, layer, NqTAG_END); }

    static NqJsRealm *realm_of(NqOBJ *o) { return ((NqJSIDATA *)NqCL_IADDR(NqClassFind(NqCLID_JAVASCRIPT), o))->realm; }
    NqJsRealm *realm() const { return realm_of(lang); }

    long interp(const char *text, NqOBJ *o = nullptr)
    {
        return (long)(intptr_t)NqSendMsgA3(o ? o : lang, NqPLM_INTERP, NULL, NULL, (void *)text);
    }

    // The number an expression gives through EVAL; NaN when it fails.
    double eval(const char *text, NqOBJ *o = nullptr)
    {
        NqFLOAT v = NAN;
        if (!NqSendMsgA3(o ? o : lang, NqPLM_EVAL, &v, NULL, (void *)text)) return NAN;
        return v;
    }

    // The error texts reported since the last call, which forgets them.
    std::vector<std::string> reports()
    {
        std::vector<std::string> out = errors();
        clearErrors();
        return out;
    }
};

} // namespace jstest
