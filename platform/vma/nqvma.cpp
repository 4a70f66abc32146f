// libnqvma: one dedicated device-memory allocation per buffer.
#include <vma/nqvma.h>

#include <atomic>
#include <mutex>
#include <new>

// Creates Vulkan buffers, each with a VkDeviceMemory of its own, so there is no suballocation and
// each offset is 0. The allocator holds the device's entry points and memory types, filled once at
// creation and then only read; the live count is atomic because buffers may be made and destroyed
// on several threads. Creating a buffer runs from memory requirements through type choice,
// allocation, binding and optional mapping, and undoes all of it on failure. Later mapping is
// counted per allocation under that allocation's lock.
struct VmaAllocator_T {
    VkDevice device = VK_NULL_HANDLE;
    VkPhysicalDeviceMemoryProperties memory{};
    PFN_vkAllocateMemory AllocateMemory = nullptr;
    PFN_vkFreeMemory FreeMemory = nullptr;
    PFN_vkMapMemory MapMemory = nullptr;
    PFN_vkUnmapMemory UnmapMemory = nullptr;
    PFN_vkCreateBuffer CreateBuffer = nullptr;
    PFN_vkDestroyBuffer DestroyBuffer = nullptr;
    PFN_vkBindBufferMemory2 BindBufferMemory2 = nullptr;
    PFN_vkGetBufferMemoryRequirements2 GetBufferMemoryRequirements2 = nullptr;
    std::atomic<size_t> live{0};
};

// State of one buffer's memory. mapped is the single host mapping shared by all users, map_count
// the vmaMapMemory calls not yet undone, and persistent says that the mapping was made with the
// buffer and lasts until it is destroyed. lock guards mapped and map_count in the map and unmap
// calls.
struct VmaAllocation_T {
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkDeviceSize size = 0;
    uint32_t type = 0;
    void *mapped = nullptr;
    bool persistent = false;
    int map_count = 0;
    std::mutex lock;
};

namespace {

template <typename T>
T vk_init(VkStructureType type)
{
    T record{};
    record.sType = type;
    return record;
}

// F is deduced from the member passed as out, so the looked-up pointer is cast to that member's
// own type. Returns false when the device does not know the name.
template <typename F>
bool load_device(VmaAllocator_T &a, PFN_vkGetDeviceProcAddr get, const char *name, F &out)
{
    out = reinterpret_cast<F>(get(a.device, name));
    return out != nullptr;
}

// The first memory type allowed by `bits` with every required flag, the preferred ones if any
// such type has them; UINT32_MAX when none has the required flags.
uint32_t choose_type(const VkPhysicalDeviceMemoryProperties &memory, uint32_t bits, VkMemoryPropertyFlags required,
                     VkMemoryPropertyFlags preferred)
{
    // The first type with the required flags is kept while the search goes on for one that has the
    // preferred flags too. With bits 0b110, type 1 host-visible and type 2 host-visible and
    // device-local, requiring host-visible and preferring device-local sets fallback to 1 and then
    // returns 2.
    uint32_t fallback = UINT32_MAX;
    for (uint32_t i = 0; i < memory.memoryTypeCount && i < 32; ++i) {
        if (!(bits & (1u << i))) continue;
        VkMemoryPropertyFlags flags = memory.memoryTypes[i].propertyFlags;
        if ((flags & required) != required) continue;
        if ((flags & preferred) == preferred) return i;
        if (fallback == UINT32_MAX) fallback = i;
    }
    return fallback;
}

void required_flags(const VmaAllocationCreateInfo &info, VkMemoryPropertyFlags &required,
                    VkMemoryPropertyFlags &preferred)
{
    required = info.requiredFlags;
    preferred = info.preferredFlags;
    switch (info.usage) {
    case VMA_MEMORY_USAGE_CPU_ONLY:
        // Coherent memory is required as well as visible, so host writes need no explicit flush.
        required |= VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
        break;
    case VMA_MEMORY_USAGE_CPU_TO_GPU:
        required |= VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
        preferred |= VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
        break;
    // Other usages add nothing; the caller's own flags alone decide.
    default: break;
    }
}

} // namespace

extern "C" {

VkResult vmaCreateAllocator(const VmaAllocatorCreateInfo *info, VmaAllocator *allocator)
{
    if (!allocator) return VK_ERROR_INITIALIZATION_FAILED;
    *allocator = nullptr;
    // Version 1.1 is the floor because the "2" entry points and dedicated allocation are core from
    // there on.
    if (!info || !info->pVulkanFunctions || !info->device || !info->physicalDevice || !info->instance ||
        info->vulkanApiVersion < VK_API_VERSION_1_1)
        return VK_ERROR_INITIALIZATION_FAILED;
    const VmaVulkanFunctions &f = *info->pVulkanFunctions;
    if (!f.vkGetInstanceProcAddr || !f.vkGetDeviceProcAddr) return VK_ERROR_INITIALIZATION_FAILED;
    auto *a = new (std::nothrow) VmaAllocator_T;
    if (!a) return VK_ERROR_OUT_OF_HOST_MEMORY;
    a->device = info->device;
    auto memory_properties = reinterpret_cast<PFN_vkGetPhysicalDeviceMemoryProperties>(
        f.vkGetInstanceProcAddr(info->instance, "vkGetPhysicalDeviceMemoryProperties"));
    bool ok = memory_properties != nullptr;
    // Once ok is false the && skips the remaining lookups, and the half-filled allocator is
    // deleted below.
    ok = ok && load_device(*a, f.vkGetDeviceProcAddr, "vkAllocateMemory", a->AllocateMemory);
    ok = ok && load_device(*a, f.vkGetDeviceProcAddr, "vkFreeMemory", a->FreeMemory);
    ok = ok && load_device(*a, f.vkGetDeviceProcAddr, "vkMapMemory", a->MapMemory);
    ok = ok && load_device(*a, f.vkGetDeviceProcAddr, "vkUnmapMemory", a->UnmapMemory);
    ok = ok && load_device(*a, f.vkGetDeviceProcAddr, "vkCreateBuffer", a->CreateBuffer);
    ok = ok && load_device(*a, f.vkGetDeviceProcAddr, "vkDestroyBuffer", a->DestroyBuffer);
    // Entry points given by the caller win; the core names are looked up only for those left null.
    a->BindBufferMemory2 = f.vkBindBufferMemory2KHR;
    a->GetBufferMemoryRequirements2 = f.vkGetBufferMemoryRequirements2KHR;
    if (!a->BindBufferMemory2)
        ok = ok && load_device(*a, f.vkGetDeviceProcAddr, "vkBindBufferMemory2", a->BindBufferMemory2);
    if (!a->GetBufferMemoryRequirements2)
        ok = ok &&
             load_device(*a, f.vkGetDeviceProcAddr, "vkGetBufferMemoryRequirements2", a->GetBufferMemoryRequirements2);
    if (!ok) {
        delete a;
        return VK_ERROR_INITIALIZATION_FAILED;
    }
    memory_properties(info->physicalDevice, &a->memory);
    *allocator = a;
    return VK_SUCCESS;
}

// Frees only the host record. Buffers have to be destroyed before this, since vmaDestroyBuffer
// calls through the allocator's pointers.
void vmaDestroyAllocator(VmaAllocator allocator) { delete allocator; }

VkResult vmaCreateBuffer(VmaAllocator a, const VkBufferCreateInfo *buffer_info,
                         const VmaAllocationCreateInfo *alloc_info, VkBuffer *buffer, VmaAllocation *allocation,
                         VmaAllocationInfo *allocation_info)
{
    // The outputs are cleared before any check, so every failure leaves null handles behind.
    if (buffer) *buffer = VK_NULL_HANDLE;
    if (allocation) *allocation = nullptr;
    if (!a || !buffer_info || !alloc_info || !buffer || !allocation || buffer_info->size == 0)
        return VK_ERROR_INITIALIZATION_FAILED;

    VkBuffer made = VK_NULL_HANDLE;
    VkResult r = a->CreateBuffer(a->device, buffer_info, nullptr, &made);
    if (r != VK_SUCCESS) return r;

    auto req_info = vk_init<VkBufferMemoryRequirementsInfo2>(VK_STRUCTURE_TYPE_BUFFER_MEMORY_REQUIREMENTS_INFO_2);
    req_info.buffer = made;
    auto dedicated = vk_init<VkMemoryDedicatedRequirements>(VK_STRUCTURE_TYPE_MEMORY_DEDICATED_REQUIREMENTS);
    auto req = vk_init<VkMemoryRequirements2>(VK_STRUCTURE_TYPE_MEMORY_REQUIREMENTS_2);
    req.pNext = &dedicated;
    a->GetBufferMemoryRequirements2(a->device, &req_info, &req);

    VkMemoryPropertyFlags required = 0, preferred = 0;
    required_flags(*alloc_info, required, preferred);
    uint32_t type = choose_type(a->memory, req.memoryRequirements.memoryTypeBits, required, preferred);
    if (type == UINT32_MAX) {
        a->DestroyBuffer(a->device, made, nullptr);
        return VK_ERROR_FEATURE_NOT_PRESENT;
    }

    // Every allocation is dedicated to its buffer.
    auto dedicated_info = vk_init<VkMemoryDedicatedAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_DEDICATED_ALLOCATE_INFO);
    dedicated_info.buffer = made;
    auto info = vk_init<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
    info.pNext = &dedicated_info;
    // The size comes from the requirements, which may be larger than the size asked for in
    // buffer_info.
    info.allocationSize = req.memoryRequirements.size;
    info.memoryTypeIndex = type;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    r = a->AllocateMemory(a->device, &info, nullptr, &memory);
    if (r != VK_SUCCESS) {
        a->DestroyBuffer(a->device, made, nullptr);
        return r;
    }
    auto bind = vk_init<VkBindBufferMemoryInfo>(VK_STRUCTURE_TYPE_BIND_BUFFER_MEMORY_INFO);
    bind.buffer = made;
    bind.memory = memory;
    r = a->BindBufferMemory2(a->device, 1, &bind);
    void *mapped = nullptr;
    if (r == VK_SUCCESS && (alloc_info->flags & VMA_ALLOCATION_CREATE_MAPPED_BIT))
        r = a->MapMemory(a->device, memory, 0, VK_WHOLE_SIZE, 0, &mapped);
    // Bind, map and this record share one cleanup. If binding fails, r holds the error, mapped is
    // still null and no record is made; if only the record fails, r is still VK_SUCCESS and is
    // turned into an out-of-host-memory error.
    auto *made_alloc = r == VK_SUCCESS ? new (std::nothrow) VmaAllocation_T : nullptr;
    if (!made_alloc) {
        if (mapped) a->UnmapMemory(a->device, memory);
        a->FreeMemory(a->device, memory, nullptr);
        a->DestroyBuffer(a->device, made, nullptr);
        return r == VK_SUCCESS ? VK_ERROR_OUT_OF_HOST_MEMORY : r;
    }
    made_alloc->memory = memory;
    made_alloc->size = req.memoryRequirements.size;
    made_alloc->type = type;
    made_alloc->mapped = mapped;
    made_alloc->persistent = mapped != nullptr;
    ++a->live;
    *buffer = made;
    *allocation = made_alloc;
    if (allocation_info) vmaGetAllocationInfo(a, made_alloc, allocation_info);
    return VK_SUCCESS;
}

// A null buffer or allocation is skipped on its own. The mapping is dropped whatever map_count
// says, and the lock is not taken, so no other thread may still be using the allocation.
void vmaDestroyBuffer(VmaAllocator a, VkBuffer buffer, VmaAllocation allocation)
{
    if (!a) return;
    if (buffer) a->DestroyBuffer(a->device, buffer, nullptr);
    if (allocation) {
        if (allocation->mapped) a->UnmapMemory(a->device, allocation->memory);
        a->FreeMemory(a->device, allocation->memory, nullptr);
        delete allocation;
        --a->live;
    }
}

VkResult vmaMapMemory(VmaAllocator a, VmaAllocation allocation, void **data)
{
    if (!a || !allocation || !data) return VK_ERROR_INITIALIZATION_FAILED;
    std::lock_guard<std::mutex> hold(allocation->lock);
    // Vulkan does not allow mapping memory that is already mapped, so only the first user maps and
    // the others share the pointer.
    if (!allocation->mapped) {
        VkResult r = a->MapMemory(a->device, allocation->memory, 0, VK_WHOLE_SIZE, 0, &allocation->mapped);
        if (r != VK_SUCCESS) {
            allocation->mapped = nullptr;
            *data = nullptr;
            return r;
        }
    }
    ++allocation->map_count;
    *data = allocation->mapped;
    return VK_SUCCESS;
}

void vmaUnmapMemory(VmaAllocator a, VmaAllocation allocation)
{
    if (!a || !allocation) return;
    std::lock_guard<std::mutex> hold(allocation->lock);
    // An unmap without a matching map is ignored, which keeps the count from going below 0.
    if (allocation->map_count == 0) return;
    // Two maps and two unmaps take the count through 1, 2, 1, 0, and only the last step unmaps. A
    // persistent mapping stays even at 0.
    if (--allocation->map_count == 0 && !allocation->persistent && allocation->mapped) {
        a->UnmapMemory(a->device, allocation->memory);
        allocation->mapped = nullptr;
    }
}

void vmaGetAllocationInfo(VmaAllocator, VmaAllocation allocation, VmaAllocationInfo *info)
{
    if (!info) return;
    *info = VmaAllocationInfo{};
    if (!allocation) return;
    info->memoryType = allocation->type;
    info->deviceMemory = allocation->memory;
    info->offset = 0;
    info->size = allocation->size;
    // Only a persistent mapping is reported; one made by vmaMapMemory can go away with its last
    // unmap.
    info->pMappedData = allocation->persistent ? allocation->mapped : nullptr;
}

size_t vmaLiveAllocationCount(VmaAllocator allocator) { return allocator ? allocator->live.load() : 0; }
}
