// The host's memory pool hands out aligned (and, when asked, cleared) blocks from several threads
// at once, gives a block with a chunk of its own back at once, and frees everything with
// NqREMM_FREE or its deletion (LeakSanitizer checks); the processor count follows the setting.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "nqsystem/nqprocessorsstandin.h"
#include "oops/nqmem.h"
#include "nqsystem/nqremember.h"
#include "nqsystem/nqsystemstandin.h"
#include "support/app_fixture.h"

namespace {

class RememberTest : public AppFixture {
  protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
    }
    NqOBJ *make_pool(NqMEMPARAM *mem)
    {
        NqOBJ *pool = (NqOBJ *)NqObjectCreate(NqCLID_REMEMBER, NqREMA_Size, NqIntToWord(5000), NqREMA_Limit,
                                              NqIntToWord(1000), NqTAG_END);
        if (pool) NqGetAttrs(pool, NqREMA_MemParam, mem, NqTAG_END);
        return pool;
    }
};

TEST_F(RememberTest, HandsOutAlignedBlocksThatDoNotOverlap)
{
    NqMEMPARAM mem{};
    NqOBJ *pool = make_pool(&mem);
    ASSERT_NE(pool, nullptr);
    ASSERT_NE(mem.alloc, nullptr);
    const NqSIZE sizes[] = {1, 7, 16, 100, 999, 1000, 1001, 4999, 5000, 20000, 3};
    std::vector<std::pair<uintptr_t, NqSIZE>> blocks;
    for (int round = 0; round < 3; round++)
        for (NqSIZE size : sizes) {
            unsigned char *b = (unsigned char *)mem.alloc(mem.key, size, NqMEMF_CLEAR);
            ASSERT_NE(b, nullptr) << size;
            EXPECT_EQ((uintptr_t)b % 16, 0u) << size;
            for (NqSIZE i = 0; i < size; i++) ASSERT_EQ(b[i], 0) << size;
            std::memset(b, 0xab, size); // a block that overlaps another spoils its neighbour's check
            blocks.push_back({(uintptr_t)b, size});
        }
    std::sort(blocks.begin(), blocks.end());
    for (size_t i = 1; i < blocks.size(); i++) EXPECT_GE(blocks[i].first, blocks[i - 1].first + blocks[i - 1].second);
    void *large = mem.alloc(mem.key, 50000, 0);
    mem.free(mem.key, large, 50000); // given back at once
    EXPECT_EQ(NqSendMsg(pool, NqREMM_FREE, NqTAG_END), (void *)1);
    EXPECT_NE(mem.alloc(mem.key, 64, 0), nullptr); // still usable after the release
    NqObjectDelete(pool);
}

TEST_F(RememberTest, ThreadsAllocateAtOnce)
{
    NqMEMPARAM mem{};
    NqOBJ *pool = make_pool(&mem);
    ASSERT_NE(pool, nullptr);
    const int workers = 8, each = 2000;
    std::vector<std::vector<void *>> got(workers);
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; w++)
        threads.emplace_back([&, w] {
            for (int i = 0; i < each; i++) {
                void *b = mem.alloc(mem.key, (NqSIZE)(16 + (i % 7) * 200), 0);
                if (b) std::memset(b, w, 16);
                got[w].push_back(b);
            }
        });
    for (std::thread &t : threads) t.join();
    std::set<void *> distinct;
    for (auto &list : got)
        for (void *b : list) {
            EXPECT_NE(b, nullptr);
            distinct.insert(b);
        }
    EXPECT_EQ(distinct.size(), (size_t)workers * each);
    NqObjectDelete(pool);
}

TEST_F(RememberTest, TheProcessorCountFollowsTheSetting)
{
    for (int count : {1, 4, 32, 48, 0, -3}) {
        NqHostSetProcessorCount(count);
        EXPECT_EQ(NqGetProcessorCount(), count);
    }
    NqHostSetProcessorCount(-1);
    EXPECT_EQ(NqGetProcessorCount(), (int)std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace

// A copy is a pool of its own, of the same sizes: its blocks come from its own chunks, and it
// goes without taking the original's blocks along.
TEST_F(RememberTest, ACopyIsAPoolOfItsOwn)
{
    NqMEMPARAM mem{}, copied{};
    NqOBJ *pool = make_pool(&mem);
    ASSERT_NE(pool, nullptr);
    unsigned char *kept = (unsigned char *)mem.alloc(mem.key, 100, 0);
    ASSERT_NE(kept, nullptr);
    std::memset(kept, 0x5a, 100);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(pool, NqRM_COPY, NULL);
    ASSERT_NE(copy, nullptr);
    NqGetAttrs(copy, NqREMA_MemParam, &copied, NqTAG_END);
    EXPECT_NE(copied.key, mem.key);
    NqINT size = 0, limit = 0;
    NqGetAttrs(copy, NqREMA_Size, &size, NqREMA_Limit, &limit, NqTAG_END);
    EXPECT_EQ(size, 5008); // 5000 rounded up to the alignment
    EXPECT_EQ(limit, 1000);
    EXPECT_NE(copied.alloc(copied.key, 64, 0), nullptr);
    NqObjectDelete(copy);
    for (int i = 0; i < 100; i++) ASSERT_EQ(kept[i], 0x5a);
    NqObjectDelete(pool);
}

// Sizes that are not above 0 are refused; a limit above the chunk is the chunk's size.
TEST_F(RememberTest, SizesAreAboveZeroAndTheLimitAtMostTheChunk)
{
    NqMEMPARAM mem{};
    NqOBJ *pool = make_pool(&mem);
    ASSERT_NE(pool, nullptr);
    NqSetAttrs(pool, NqREMA_Size, NqIntToWord(0), NqREMA_Limit, NqIntToWord(-5), NqTAG_END);
    NqINT size = 0, limit = 0;
    NqGetAttrs(pool, NqREMA_Size, &size, NqREMA_Limit, &limit, NqTAG_END);
    EXPECT_EQ(size, 5008);
    EXPECT_EQ(limit, 1000);
    EXPECT_TRUE(reported("Size refuses 0"));
    EXPECT_TRUE(reported("Limit refuses -5"));
    NqSetAttrs(pool, NqREMA_Limit, NqIntToWord(9000), NqTAG_END);
    NqGetAttrs(pool, NqREMA_Limit, &limit, NqTAG_END);
    EXPECT_EQ(limit, 5008);
    // A chunk is kept rounded up to the alignment, and its size reads back as it is kept.
    NqSetAttrs(pool, NqREMA_Size, NqIntToWord(INT32_MAX), NqTAG_END);
    NqGetAttrs(pool, NqREMA_Size, &size, NqTAG_END);
    EXPECT_EQ(size, 5008);
    EXPECT_TRUE(reported("Size refuses 2"));
    NqSetAttrs(pool, NqREMA_Size, NqIntToWord(INT32_MAX - 15), NqTAG_END);
    NqGetAttrs(pool, NqREMA_Size, &size, NqTAG_END);
    EXPECT_EQ(size, INT32_MAX - 15);
    NqObjectDelete(pool);
}
