// libnqvma: a small memory allocator for Vulkan buffers. Every buffer gets an allocation of its
// own (dedicated to it), taken from the first memory type that has the flags its usage requires;
// host-visible allocations may stay mapped for their whole life.
#pragma once

#include <vulkan/vulkan.h>

#include <cstddef>

extern "C" {

typedef struct VmaAllocator_T *VmaAllocator;
typedef struct VmaAllocation_T *VmaAllocation;

// The entry points the allocator calls. The two getters are required; the allocator looks up
// everything else through them, but takes the four "2" functions given here when they are set.
typedef struct VmaVulkanFunctions {
    PFN_vkGetInstanceProcAddr vkGetInstanceProcAddr;
    PFN_vkGetDeviceProcAddr vkGetDeviceProcAddr;
    PFN_vkBindBufferMemory2 vkBindBufferMemory2KHR;
    PFN_vkBindImageMemory2 vkBindImageMemory2KHR;
    PFN_vkGetBufferMemoryRequirements2 vkGetBufferMemoryRequirements2KHR;
    PFN_vkGetImageMemoryRequirements2 vkGetImageMemoryRequirements2KHR;
} VmaVulkanFunctions;

typedef VkFlags VmaAllocatorCreateFlags;

typedef struct VmaAllocatorCreateInfo {
    VmaAllocatorCreateFlags flags;
    VkPhysicalDevice physicalDevice;
    VkDevice device;
    const VmaVulkanFunctions *pVulkanFunctions;
    VkInstance instance;
    uint32_t vulkanApiVersion; // at least VK_API_VERSION_1_1 (the "2" functions are core there)
} VmaAllocatorCreateInfo;

typedef enum VmaMemoryUsage {
    VMA_MEMORY_USAGE_UNKNOWN = 0,
    VMA_MEMORY_USAGE_CPU_ONLY = 2,   // host visible and coherent
    VMA_MEMORY_USAGE_CPU_TO_GPU = 3, // host visible and coherent, device local preferred
} VmaMemoryUsage;

typedef enum VmaAllocationCreateFlagBits {
    VMA_ALLOCATION_CREATE_DEDICATED_MEMORY_BIT = 0x00000001,
    VMA_ALLOCATION_CREATE_MAPPED_BIT = 0x00000004, // mapped from creation to destruction
} VmaAllocationCreateFlagBits;
typedef VkFlags VmaAllocationCreateFlags;

typedef struct VmaAllocationCreateInfo {
    VmaAllocationCreateFlags flags;
    VmaMemoryUsage usage;
    VkMemoryPropertyFlags requiredFlags;
    VkMemoryPropertyFlags preferredFlags;
} VmaAllocationCreateInfo;

typedef struct VmaAllocationInfo {
    uint32_t memoryType;
    VkDeviceMemory deviceMemory;
    VkDeviceSize offset;
    VkDeviceSize size;
    void *pMappedData; // the persistent mapping, or NULL
} VmaAllocationInfo;

// VK_SUCCESS, or the failing Vulkan result (VK_ERROR_INITIALIZATION_FAILED when an entry point
// is missing); *allocator is NULL on failure.
VkResult vmaCreateAllocator(const VmaAllocatorCreateInfo *info, VmaAllocator *allocator);
// Every buffer made by the allocator must be destroyed first.
void vmaDestroyAllocator(VmaAllocator allocator);

// Creates the buffer, allocates and binds its memory. On failure nothing is left behind and
// *buffer and *allocation are null.
VkResult vmaCreateBuffer(VmaAllocator allocator, const VkBufferCreateInfo *buffer_info,
                         const VmaAllocationCreateInfo *alloc_info, VkBuffer *buffer, VmaAllocation *allocation,
                         VmaAllocationInfo *allocation_info);
// Null handles are allowed.
void vmaDestroyBuffer(VmaAllocator allocator, VkBuffer buffer, VmaAllocation allocation);

// Maps the whole allocation (counted: each map needs its unmap); a persistent mapping is reused.
VkResult vmaMapMemory(VmaAllocator allocator, VmaAllocation allocation, void **data);
void vmaUnmapMemory(VmaAllocator allocator, VmaAllocation allocation);
void vmaGetAllocationInfo(VmaAllocator allocator, VmaAllocation allocation, VmaAllocationInfo *info);

// How many allocations are alive (for leak checks).
size_t vmaLiveAllocationCount(VmaAllocator allocator);
}
