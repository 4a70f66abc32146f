// The largest single allocation made while an object of LargestAllocation lives, as the
// address sanitizer sees every allocation: a reader's sizes must be checked before it
// allocates anything for them. Without the sanitizer nothing is seen (available() false).
#pragma once

#include <stddef.h>

#include <atomic>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocation hooks (its allocator interface; g++ ships no header of it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void *, size_t),
                                                         void (*free_hook)(const volatile void *));
#endif

namespace nqtest {

class LargestAllocation {
  public:
    LargestAllocation()
    {
        install();
        largest().store(0);
        recording().store(true);
    }
    ~LargestAllocation() { recording().store(false); }
    LargestAllocation(const LargestAllocation &) = delete;
    LargestAllocation &operator=(const LargestAllocation &) = delete;

    size_t bytes() const { return largest().load(); }
    static bool available()
    {
#if defined(__SANITIZE_ADDRESS__)
        return true;
#else
        return false;
#endif
    }

  private:
    static std::atomic<size_t> &largest()
    {
        static std::atomic<size_t> value{0};
        return value;
    }
    static std::atomic<bool> &recording()
    {
        static std::atomic<bool> value{false};
        return value;
    }
    static void on_malloc(const volatile void *, size_t size)
    {
        if (!recording().load(std::memory_order_relaxed)) return;
        size_t seen = largest().load(std::memory_order_relaxed);
        while (size > seen && !largest().compare_exchange_weak(seen, size)) {}
    }
    static void on_free(const volatile void *) {}
    static void install()
    {
#if defined(__SANITIZE_ADDRESS__)
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free) != 0;
        (void)installed;
#endif
    }
};

} // namespace nqtest
