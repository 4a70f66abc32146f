// The Vulkan entry-point tables and the names in namespace vk that the current one fills.
#include <plugins/canvas/vulkan/nqvkdispatch.h>

namespace vk {

// Keeps one set of global function pointers, called as vk:: names, and fills them by copying a
// Table of loaded addresses. A table is loaded in steps: top from the loader's pointer, middle
// through an instance, bottom through a device. Each step ends by making its table current, and
// current_table remembers which table was copied last. The same name lists drive the definitions,
// the loading and the copying.
#define NQ_VK_DEFINE(name) PFN_##name name = nullptr;
NQ_VK_TOP_FUNCTIONS(NQ_VK_DEFINE)
NQ_VK_INSTANCE_FUNCTIONS(NQ_VK_DEFINE)
NQ_VK_DEVICE_FUNCTIONS(NQ_VK_DEFINE)
#undef NQ_VK_DEFINE

namespace {

const Table *current_table = nullptr;

template <typename F>
F as(PFN_vkVoidFunction f)
{
    return reinterpret_cast<F>(f);
}

} // namespace

void make_current(const Table &table)
{
    // The shortcut trusts that the table has not changed since it was copied, so the loaders clear
    // current_table before they call this.
    if (current_table == &table) return;
#define NQ_VK_COPY(name) name = table.name;
    NQ_VK_TOP_FUNCTIONS(NQ_VK_COPY)
    NQ_VK_INSTANCE_FUNCTIONS(NQ_VK_COPY)
    NQ_VK_DEVICE_FUNCTIONS(NQ_VK_COPY)
#undef NQ_VK_COPY
    current_table = &table;
}

// The copied pointers stay as they are; only the address is dropped, so a new table at the same
// address is copied again.
void forget(const Table &table)
{
    if (current_table == &table) current_table = nullptr;
}

const Table *current() { return current_table; }

void init_dispatch_table_top(Table &table, PFN_vkGetInstanceProcAddr get_instance_proc_addr)
{
    table.GetInstanceProcAddr = get_instance_proc_addr;
// Global commands are looked up with a null instance, since none exists yet.
#define NQ_VK_LOAD(name) table.name = as<PFN_##name>(get_instance_proc_addr(VK_NULL_HANDLE, "vk" #name));
    NQ_VK_TOP_FUNCTIONS(NQ_VK_LOAD)
#undef NQ_VK_LOAD
    current_table = nullptr;
    make_current(table);
}

void init_dispatch_table_middle(Table &table, VkInstance instance, bool include_bottom)
{
    // The lookup function is replaced first, as the loads below go through it.
    table.GetInstanceProcAddr =
        as<PFN_vkGetInstanceProcAddr>(table.GetInstanceProcAddr(instance, "vkGetInstanceProcAddr"));
#define NQ_VK_LOAD(name) table.name = as<PFN_##name>(table.GetInstanceProcAddr(instance, "vk" #name));
    NQ_VK_INSTANCE_FUNCTIONS(NQ_VK_LOAD)
    if (include_bottom) {
        NQ_VK_DEVICE_FUNCTIONS(NQ_VK_LOAD)
    }
#undef NQ_VK_LOAD
    current_table = nullptr;
    make_current(table);
}

void init_dispatch_table_bottom(Table &table, VkInstance instance, VkDevice device)
{
    // The instance yields a first GetDeviceProcAddr, which then yields the device's own for the
    // loads below.
    table.GetDeviceProcAddr = as<PFN_vkGetDeviceProcAddr>(table.GetInstanceProcAddr(instance, "vkGetDeviceProcAddr"));
    table.GetDeviceProcAddr = as<PFN_vkGetDeviceProcAddr>(table.GetDeviceProcAddr(device, "vkGetDeviceProcAddr"));
#define NQ_VK_LOAD(name) table.name = as<PFN_##name>(table.GetDeviceProcAddr(device, "vk" #name));
    NQ_VK_DEVICE_FUNCTIONS(NQ_VK_LOAD)
#undef NQ_VK_LOAD
    current_table = nullptr;
    make_current(table);
}

void assert_success(VkResult result)
{
    // Positive status codes throw too: VK_NOT_READY, which is 1, gives "VkResult 1 returned".
    if (result != VK_SUCCESS)
        throw std::runtime_error("VkResult " + std::to_string(static_cast<int>(result)) + " returned");
}

} // namespace vk
