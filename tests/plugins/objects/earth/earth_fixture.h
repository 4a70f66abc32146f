// Fixture of the earth plug-in's tests: the host's libraries in nqhost's order with the PNG
// plug-in and the earth plug-in of the build loaded, and helpers for vectors, children and
// tile services pointed at a test tile server.
#pragma once

#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>

#include <string>

#include "nqobj/nqttag.h"
#include "nqsystem/nqsystem.h"
#include "oops/nqplugins.h"
#include "oops/nqtransf.h"
#include "plugins/objects/earth/nqamazonelev.h"
#include "plugins/objects/earth/nqearthplugin.h"
#include "plugins/objects/earth/nqgeoid.h"
#include "plugins/objects/earth/nqproj.h"
#include "plugins/objects/earth/nqsrvmap.h"
#include "support/app_fixture.h"
#include "support/host_libraries.h"
#include "support/nqtestdirs.h"

inline ::testing::AssertionResult near3(const NqVECTOR &a, const NqVECTOR &b, double eps)
{
    if (fabs(a.r - b.r) <= eps && fabs(a.s - b.s) <= eps && fabs(a.t - b.t) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.r << ", " << a.s << ", " << a.t << ") is not (" << b.r << ", "
                                         << b.s << ", " << b.t << ") within " << eps;
}
#define EXPECT_NEAR3(a, b, eps) EXPECT_TRUE(near3((a), (b), (eps)))

class EarthTest : public AppFixture {
  protected:
    void SetUp() override
    {
        // Nothing but the tests' own server is ever contacted.
        for (const char *v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(v);
        AppFixture::SetUp();
        if (with_host()) {
            ASSERT_TRUE(nqtest::register_host_libraries(app));
        }
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        if (with_host()) open("libnqpng");
        open("libnqearth");
    }

    // The executors the passes ran on end before the application does, which would wait for
    // them otherwise.
    void TearDown() override
    {
        if (NqClassFind(NqCLID_TTAG)) NqSendClassMsgA3(NqCLID_TTAG, NqRCM_FREECACHE, NULL, NULL, NULL);
        AppFixture::TearDown();
    }

    // A test of the entry alone runs in a host without its libraries.
    virtual bool with_host() const { return true; }

    void open(const char *plugin)
    {
        const std::string file = std::string(nqtest::plugin_dir()) + "/" + plugin + NqPLUGIN_SUFFIX;
        ASSERT_TRUE(NqOpenHook(0, const_cast<char *>(file.c_str()), app)) << file;
    }

    static NqOBJ *child(NqOBJ *level, int n)
    {
        return (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, nqw(n));
    }
    static int child_count(NqOBJ *level)
    {
        int n = 0;
        while (child(level, n)) n++;
        return n;
    }
    static std::string name_of(NqOBJ *o)
    {
        char *name = nullptr;
        NqGetAttrs(o, NqRA_Name, &name, NqTAG_END);
        return name ? name : "";
    }
    static NqVECTOR vec(NqOBJ *o, NqINT tag)
    {
        NqVECTOR v = {-1234, -1234, -1234};
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }

    // Every server address of the settings points at `address`.
    void serve_from(const std::string &address)
    {
        void *key = NqAppCreateRegistry(app, NqREG_USER, NqSRVMAP_REGKEY);
        ASSERT_NE(key, nullptr);
        for (const char *s : {NqSRVMAP_GOOGLESERVER, NqSRVMAP_TOPOSERVER, NqSRVMAP_OSMSERVER, NqSRVMAP_MMLSERVER,
                              NqSRVMAP_MMLCOVERAGE, NqSRVMAP_TERRAINSERVER})
            ASSERT_TRUE(NqAppWriteRegistryString(app, key, s, address.c_str()));
        NqAppCloseRegistry(app, key);
    }

    // A service of class clid whose transfers give up after one second without data.
    static NqOBJ *service(NqCLID clid, const char *name = nullptr)
    {
        NqOBJ *s =
            name ? (NqOBJ *)NqObjectCreate(clid, NqRA_Name, name, NqTAG_END) : (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
        if (!s) return nullptr;
        NqOBJ *transfer = nullptr;
        NqGetAttrs(s, NqSRVMAPA_Transfer, &transfer, NqTAG_END);
        if (transfer) NqSetAttrs(transfer, NqTRANSFERA_StallSeconds, nqw(1), NqTAG_END);
        return s;
    }

    std::string cache_root() const { return home.userFolder(); }
};
