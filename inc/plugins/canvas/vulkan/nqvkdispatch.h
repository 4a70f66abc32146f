// The Vulkan entry points the shell and the renderer call, loaded in three steps from the
// loader's vkGetInstanceProcAddr: the global functions, then the instance's, then the device's.
// A `vk::Table` holds one full set. The names in namespace vk (vk::CreateInstance, ...) are the
// set of the shell that runs now: each shell keeps its own table and makes it current before it
// calls Vulkan (`vk::make_current`), so that a view keeps drawing with its own device after
// another view's shell was destroyed. The window-system entry points are kept untyped here (so
// that this header needs no X headers); their callers cast them to their own types.
#pragma once

#include <vulkan/vulkan.h>

#include <stdexcept>
#include <string>
#include <type_traits>

// The three lists name each entry point once, without its "vk" prefix, and the code below expands
// them with a one-argument macro passed as X: into the fields of Table and into the names of
// namespace vk. A new entry also needs its PFN_ alias below, or both expansions fail to compile.
// Which list a name stands in says what must exist before it can be loaded. These three need no
// instance: Vulkan hands them out for a null instance, since they are what a program calls to look
// at layers and extensions and to create the instance.
#define NQ_VK_TOP_FUNCTIONS(X)                                                                                         \
    X(CreateInstance)                                                                                                  \
    X(EnumerateInstanceExtensionProperties)                                                                            \
    X(EnumerateInstanceLayerProperties)

// Functions that take the instance, a physical device or another object of the instance, so they
// can be loaded only once vkCreateInstance has succeeded. CreateDevice and
// EnumerateDeviceExtensionProperties belong here because they act on a physical device, before a
// logical one exists. The KHR and EXT names depend on instance extensions: without
// VK_EXT_debug_report enabled, for example, a caller has to expect null for
// CreateDebugReportCallbackEXT. The four Xlib and Xcb names have the alias PFN_vkVoidFunction, so
// a caller must cast them to the exact signature before the call; calling through the untyped
// pointer would pass no arguments.
#define NQ_VK_INSTANCE_FUNCTIONS(X)                                                                                    \
    X(GetInstanceProcAddr)                                                                                             \
    X(DestroyInstance)                                                                                                 \
    X(EnumeratePhysicalDevices)                                                                                        \
    X(GetPhysicalDeviceFeatures)                                                                                       \
    X(GetPhysicalDeviceFormatProperties)                                                                               \
    X(GetPhysicalDeviceImageFormatProperties)                                                                          \
    X(GetPhysicalDeviceProperties)                                                                                     \
    X(GetPhysicalDeviceQueueFamilyProperties)                                                                          \
    X(GetPhysicalDeviceMemoryProperties)                                                                               \
    X(CreateDevice)                                                                                                    \
    X(EnumerateDeviceExtensionProperties)                                                                              \
    X(GetPhysicalDeviceSparseImageFormatProperties)                                                                    \
    X(DestroySurfaceKHR)                                                                                               \
    X(GetPhysicalDeviceSurfaceSupportKHR)                                                                              \
    X(GetPhysicalDeviceSurfaceCapabilitiesKHR)                                                                         \
    X(GetPhysicalDeviceSurfaceFormatsKHR)                                                                              \
    X(GetPhysicalDeviceSurfacePresentModesKHR)                                                                         \
    X(GetPhysicalDeviceDisplayPropertiesKHR)                                                                           \
    X(GetPhysicalDeviceDisplayPlanePropertiesKHR)                                                                      \
    X(GetDisplayPlaneSupportedDisplaysKHR)                                                                             \
    X(GetDisplayModePropertiesKHR)                                                                                     \
    X(CreateDisplayModeKHR)                                                                                            \
    X(GetDisplayPlaneCapabilitiesKHR)                                                                                  \
    X(CreateDisplayPlaneSurfaceKHR)                                                                                    \
    X(CreateXlibSurfaceKHR)                                                                                            \
    X(GetPhysicalDeviceXlibPresentationSupportKHR)                                                                     \
    X(CreateXcbSurfaceKHR)                                                                                             \
    X(GetPhysicalDeviceXcbPresentationSupportKHR)                                                                      \
    X(CreateDebugReportCallbackEXT)                                                                                    \
    X(DestroyDebugReportCallbackEXT)                                                                                   \
    X(DebugReportMessageEXT)

// Functions whose first argument is a VkDevice, a VkQueue or a VkCommandBuffer. A pointer that
// vkGetDeviceProcAddr returns is valid only for the device it was asked for and that device's
// queues and command buffers, which is why two shells can't share one set. The swapchain names at
// the end need their device extensions enabled when the device is created: VK_KHR_swapchain for
// most, VK_KHR_display_swapchain for CreateSharedSwapchainsKHR. In all three lists each line but
// the last must end with a backslash, and a double-slash comment inside a list would swallow the
// entries after it, because lines are joined before comments are removed.
#define NQ_VK_DEVICE_FUNCTIONS(X)                                                                                      \
    X(GetDeviceProcAddr)                                                                                               \
    X(DestroyDevice)                                                                                                   \
    X(GetDeviceQueue)                                                                                                  \
    X(QueueSubmit)                                                                                                     \
    X(QueueWaitIdle)                                                                                                   \
    X(DeviceWaitIdle)                                                                                                  \
    X(AllocateMemory)                                                                                                  \
    X(FreeMemory)                                                                                                      \
    X(MapMemory)                                                                                                       \
    X(UnmapMemory)                                                                                                     \
    X(FlushMappedMemoryRanges)                                                                                         \
    X(InvalidateMappedMemoryRanges)                                                                                    \
    X(GetDeviceMemoryCommitment)                                                                                       \
    X(BindBufferMemory)                                                                                                \
    X(BindImageMemory)                                                                                                 \
    X(GetBufferMemoryRequirements)                                                                                     \
    X(GetImageMemoryRequirements)                                                                                      \
    X(GetImageSparseMemoryRequirements)                                                                                \
    X(QueueBindSparse)                                                                                                 \
    X(CreateFence)                                                                                                     \
    X(DestroyFence)                                                                                                    \
    X(ResetFences)                                                                                                     \
    X(GetFenceStatus)                                                                                                  \
    X(WaitForFences)                                                                                                   \
    X(CreateSemaphore)                                                                                                 \
    X(DestroySemaphore)                                                                                                \
    X(CreateEvent)                                                                                                     \
    X(DestroyEvent)                                                                                                    \
    X(GetEventStatus)                                                                                                  \
    X(SetEvent)                                                                                                        \
    X(ResetEvent)                                                                                                      \
    X(CreateQueryPool)                                                                                                 \
    X(DestroyQueryPool)                                                                                                \
    X(GetQueryPoolResults)                                                                                             \
    X(CreateBuffer)                                                                                                    \
    X(DestroyBuffer)                                                                                                   \
    X(CreateBufferView)                                                                                                \
    X(DestroyBufferView)                                                                                               \
    X(CreateImage)                                                                                                     \
    X(DestroyImage)                                                                                                    \
    X(GetImageSubresourceLayout)                                                                                       \
    X(CreateImageView)                                                                                                 \
    X(DestroyImageView)                                                                                                \
    X(CreateShaderModule)                                                                                              \
    X(DestroyShaderModule)                                                                                             \
    X(CreatePipelineCache)                                                                                             \
    X(DestroyPipelineCache)                                                                                            \
    X(GetPipelineCacheData)                                                                                            \
    X(MergePipelineCaches)                                                                                             \
    X(CreateGraphicsPipelines)                                                                                         \
    X(CreateComputePipelines)                                                                                          \
    X(DestroyPipeline)                                                                                                 \
    X(CreatePipelineLayout)                                                                                            \
    X(DestroyPipelineLayout)                                                                                           \
    X(CreateSampler)                                                                                                   \
    X(DestroySampler)                                                                                                  \
    X(CreateDescriptorSetLayout)                                                                                       \
    X(DestroyDescriptorSetLayout)                                                                                      \
    X(CreateDescriptorPool)                                                                                            \
    X(DestroyDescriptorPool)                                                                                           \
    X(ResetDescriptorPool)                                                                                             \
    X(AllocateDescriptorSets)                                                                                          \
    X(FreeDescriptorSets)                                                                                              \
    X(UpdateDescriptorSets)                                                                                            \
    X(CreateFramebuffer)                                                                                               \
    X(DestroyFramebuffer)                                                                                              \
    X(CreateRenderPass)                                                                                                \
    X(DestroyRenderPass)                                                                                               \
    X(GetRenderAreaGranularity)                                                                                        \
    X(CreateCommandPool)                                                                                               \
    X(DestroyCommandPool)                                                                                              \
    X(ResetCommandPool)                                                                                                \
    X(AllocateCommandBuffers)                                                                                          \
    X(FreeCommandBuffers)                                                                                              \
    X(BeginCommandBuffer)                                                                                              \
    X(EndCommandBuffer)                                                                                                \
    X(ResetCommandBuffer)                                                                                              \
    X(CmdBindPipeline)                                                                                                 \
    X(CmdSetViewport)                                                                                                  \
    X(CmdSetScissor)                                                                                                   \
    X(CmdSetLineWidth)                                                                                                 \
    X(CmdSetDepthBias)                                                                                                 \
    X(CmdSetBlendConstants)                                                                                            \
    X(CmdSetDepthBounds)                                                                                               \
    X(CmdSetStencilCompareMask)                                                                                        \
    X(CmdSetStencilWriteMask)                                                                                          \
    X(CmdSetStencilReference)                                                                                          \
    X(CmdBindDescriptorSets)                                                                                           \
    X(CmdBindIndexBuffer)                                                                                              \
    X(CmdBindVertexBuffers)                                                                                            \
    X(CmdDraw)                                                                                                         \
    X(CmdDrawIndexed)                                                                                                  \
    X(CmdDrawIndirect)                                                                                                 \
    X(CmdDrawIndexedIndirect)                                                                                          \
    X(CmdDispatch)                                                                                                     \
    X(CmdDispatchIndirect)                                                                                             \
    X(CmdCopyBuffer)                                                                                                   \
    X(CmdCopyImage)                                                                                                    \
    X(CmdBlitImage)                                                                                                    \
    X(CmdCopyBufferToImage)                                                                                            \
    X(CmdCopyImageToBuffer)                                                                                            \
    X(CmdUpdateBuffer)                                                                                                 \
    X(CmdFillBuffer)                                                                                                   \
    X(CmdClearColorImage)                                                                                              \
    X(CmdClearDepthStencilImage)                                                                                       \
    X(CmdClearAttachments)                                                                                             \
    X(CmdResolveImage)                                                                                                 \
    X(CmdSetEvent)                                                                                                     \
    X(CmdResetEvent)                                                                                                   \
    X(CmdWaitEvents)                                                                                                   \
    X(CmdPipelineBarrier)                                                                                              \
    X(CmdBeginQuery)                                                                                                   \
    X(CmdEndQuery)                                                                                                     \
    X(CmdResetQueryPool)                                                                                               \
    X(CmdWriteTimestamp)                                                                                               \
    X(CmdCopyQueryPoolResults)                                                                                         \
    X(CmdPushConstants)                                                                                                \
    X(CmdBeginRenderPass)                                                                                              \
    X(CmdNextSubpass)                                                                                                  \
    X(CmdEndRenderPass)                                                                                                \
    X(CmdExecuteCommands)                                                                                              \
    X(CreateSwapchainKHR)                                                                                              \
    X(DestroySwapchainKHR)                                                                                             \
    X(GetSwapchainImagesKHR)                                                                                           \
    X(AcquireNextImageKHR)                                                                                             \
    X(QueuePresentKHR)                                                                                                 \
    X(CreateSharedSwapchainsKHR)

namespace vk {

// The type of each entry point of the table.
using PFN_CreateInstance = PFN_vkCreateInstance;
using PFN_EnumerateInstanceExtensionProperties = PFN_vkEnumerateInstanceExtensionProperties;
using PFN_EnumerateInstanceLayerProperties = PFN_vkEnumerateInstanceLayerProperties;
using PFN_GetInstanceProcAddr = PFN_vkGetInstanceProcAddr;
using PFN_DestroyInstance = PFN_vkDestroyInstance;
using PFN_EnumeratePhysicalDevices = PFN_vkEnumeratePhysicalDevices;
using PFN_GetPhysicalDeviceFeatures = PFN_vkGetPhysicalDeviceFeatures;
using PFN_GetPhysicalDeviceFormatProperties = PFN_vkGetPhysicalDeviceFormatProperties;
using PFN_GetPhysicalDeviceImageFormatProperties = PFN_vkGetPhysicalDeviceImageFormatProperties;
using PFN_GetPhysicalDeviceProperties = PFN_vkGetPhysicalDeviceProperties;
using PFN_GetPhysicalDeviceQueueFamilyProperties = PFN_vkGetPhysicalDeviceQueueFamilyProperties;
using PFN_GetPhysicalDeviceMemoryProperties = PFN_vkGetPhysicalDeviceMemoryProperties;
using PFN_CreateDevice = PFN_vkCreateDevice;
using PFN_EnumerateDeviceExtensionProperties = PFN_vkEnumerateDeviceExtensionProperties;
using PFN_GetPhysicalDeviceSparseImageFormatProperties = PFN_vkGetPhysicalDeviceSparseImageFormatProperties;
using PFN_DestroySurfaceKHR = PFN_vkDestroySurfaceKHR;
using PFN_GetPhysicalDeviceSurfaceSupportKHR = PFN_vkGetPhysicalDeviceSurfaceSupportKHR;
using PFN_GetPhysicalDeviceSurfaceCapabilitiesKHR = PFN_vkGetPhysicalDeviceSurfaceCapabilitiesKHR;
using PFN_GetPhysicalDeviceSurfaceFormatsKHR = PFN_vkGetPhysicalDeviceSurfaceFormatsKHR;
using PFN_GetPhysicalDeviceSurfacePresentModesKHR = PFN_vkGetPhysicalDeviceSurfacePresentModesKHR;
using PFN_GetPhysicalDeviceDisplayPropertiesKHR = PFN_vkGetPhysicalDeviceDisplayPropertiesKHR;
using PFN_GetPhysicalDeviceDisplayPlanePropertiesKHR = PFN_vkGetPhysicalDeviceDisplayPlanePropertiesKHR;
using PFN_GetDisplayPlaneSupportedDisplaysKHR = PFN_vkGetDisplayPlaneSupportedDisplaysKHR;
using PFN_GetDisplayModePropertiesKHR = PFN_vkGetDisplayModePropertiesKHR;
using PFN_CreateDisplayModeKHR = PFN_vkCreateDisplayModeKHR;
using PFN_GetDisplayPlaneCapabilitiesKHR = PFN_vkGetDisplayPlaneCapabilitiesKHR;
using PFN_CreateDisplayPlaneSurfaceKHR = PFN_vkCreateDisplayPlaneSurfaceKHR;
using PFN_CreateXlibSurfaceKHR = PFN_vkVoidFunction;
using PFN_GetPhysicalDeviceXlibPresentationSupportKHR = PFN_vkVoidFunction;
using PFN_CreateXcbSurfaceKHR = PFN_vkVoidFunction;
using PFN_GetPhysicalDeviceXcbPresentationSupportKHR = PFN_vkVoidFunction;
using PFN_CreateDebugReportCallbackEXT = PFN_vkCreateDebugReportCallbackEXT;
using PFN_DestroyDebugReportCallbackEXT = PFN_vkDestroyDebugReportCallbackEXT;
using PFN_DebugReportMessageEXT = PFN_vkDebugReportMessageEXT;
using PFN_GetDeviceProcAddr = PFN_vkGetDeviceProcAddr;
using PFN_DestroyDevice = PFN_vkDestroyDevice;
using PFN_GetDeviceQueue = PFN_vkGetDeviceQueue;
using PFN_QueueSubmit = PFN_vkQueueSubmit;
using PFN_QueueWaitIdle = PFN_vkQueueWaitIdle;
using PFN_DeviceWaitIdle = PFN_vkDeviceWaitIdle;
using PFN_AllocateMemory = PFN_vkAllocateMemory;
using PFN_FreeMemory = PFN_vkFreeMemory;
using PFN_MapMemory = PFN_vkMapMemory;
using PFN_UnmapMemory = PFN_vkUnmapMemory;
using PFN_FlushMappedMemoryRanges = PFN_vkFlushMappedMemoryRanges;
using PFN_InvalidateMappedMemoryRanges = PFN_vkInvalidateMappedMemoryRanges;
using PFN_GetDeviceMemoryCommitment = PFN_vkGetDeviceMemoryCommitment;
using PFN_BindBufferMemory = PFN_vkBindBufferMemory;
using PFN_BindImageMemory = PFN_vkBindImageMemory;
using PFN_GetBufferMemoryRequirements = PFN_vkGetBufferMemoryRequirements;
using PFN_GetImageMemoryRequirements = PFN_vkGetImageMemoryRequirements;
using PFN_GetImageSparseMemoryRequirements = PFN_vkGetImageSparseMemoryRequirements;
using PFN_QueueBindSparse = PFN_vkQueueBindSparse;
using PFN_CreateFence = PFN_vkCreateFence;
using PFN_DestroyFence = PFN_vkDestroyFence;
using PFN_ResetFences = PFN_vkResetFences;
using PFN_GetFenceStatus = PFN_vkGetFenceStatus;
using PFN_WaitForFences = PFN_vkWaitForFences;
using PFN_CreateSemaphore = PFN_vkCreateSemaphore;
using PFN_DestroySemaphore = PFN_vkDestroySemaphore;
using PFN_CreateEvent = PFN_vkCreateEvent;
using PFN_DestroyEvent = PFN_vkDestroyEvent;
using PFN_GetEventStatus = PFN_vkGetEventStatus;
using PFN_SetEvent = PFN_vkSetEvent;
using PFN_ResetEvent = PFN_vkResetEvent;
using PFN_CreateQueryPool = PFN_vkCreateQueryPool;
using PFN_DestroyQueryPool = PFN_vkDestroyQueryPool;
using PFN_GetQueryPoolResults = PFN_vkGetQueryPoolResults;
using PFN_CreateBuffer = PFN_vkCreateBuffer;
using PFN_DestroyBuffer = PFN_vkDestroyBuffer;
using PFN_CreateBufferView = PFN_vkCreateBufferView;
using PFN_DestroyBufferView = PFN_vkDestroyBufferView;
using PFN_CreateImage = PFN_vkCreateImage;
using PFN_DestroyImage = PFN_vkDestroyImage;
using PFN_GetImageSubresourceLayout = PFN_vkGetImageSubresourceLayout;
using PFN_CreateImageView = PFN_vkCreateImageView;
using PFN_DestroyImageView = PFN_vkDestroyImageView;
using PFN_CreateShaderModule = PFN_vkCreateShaderModule;
using PFN_DestroyShaderModule = PFN_vkDestroyShaderModule;
using PFN_CreatePipelineCache = PFN_vkCreatePipelineCache;
using PFN_DestroyPipelineCache = PFN_vkDestroyPipelineCache;
using PFN_GetPipelineCacheData = PFN_vkGetPipelineCacheData;
using PFN_MergePipelineCaches = PFN_vkMergePipelineCaches;
using PFN_CreateGraphicsPipelines = PFN_vkCreateGraphicsPipelines;
using PFN_CreateComputePipelines = PFN_vkCreateComputePipelines;
using PFN_DestroyPipeline = PFN_vkDestroyPipeline;
using PFN_CreatePipelineLayout = PFN_vkCreatePipelineLayout;
using PFN_DestroyPipelineLayout = PFN_vkDestroyPipelineLayout;
using PFN_CreateSampler = PFN_vkCreateSampler;
using PFN_DestroySampler = PFN_vkDestroySampler;
using PFN_CreateDescriptorSetLayout = PFN_vkCreateDescriptorSetLayout;
using PFN_DestroyDescriptorSetLayout = PFN_vkDestroyDescriptorSetLayout;
using PFN_CreateDescriptorPool = PFN_vkCreateDescriptorPool;
using PFN_DestroyDescriptorPool = PFN_vkDestroyDescriptorPool;
using PFN_ResetDescriptorPool = PFN_vkResetDescriptorPool;
using PFN_AllocateDescriptorSets = PFN_vkAllocateDescriptorSets;
using PFN_FreeDescriptorSets = PFN_vkFreeDescriptorSets;
using PFN_UpdateDescriptorSets = PFN_vkUpdateDescriptorSets;
using PFN_CreateFramebuffer = PFN_vkCreateFramebuffer;
using PFN_DestroyFramebuffer = PFN_vkDestroyFramebuffer;
using PFN_CreateRenderPass = PFN_vkCreateRenderPass;
using PFN_DestroyRenderPass = PFN_vkDestroyRenderPass;
using PFN_GetRenderAreaGranularity = PFN_vkGetRenderAreaGranularity;
using PFN_CreateCommandPool = PFN_vkCreateCommandPool;
using PFN_DestroyCommandPool = PFN_vkDestroyCommandPool;
using PFN_ResetCommandPool = PFN_vkResetCommandPool;
using PFN_AllocateCommandBuffers = PFN_vkAllocateCommandBuffers;
using PFN_FreeCommandBuffers = PFN_vkFreeCommandBuffers;
using PFN_BeginCommandBuffer = PFN_vkBeginCommandBuffer;
using PFN_EndCommandBuffer = PFN_vkEndCommandBuffer;
using PFN_ResetCommandBuffer = PFN_vkResetCommandBuffer;
using PFN_CmdBindPipeline = PFN_vkCmdBindPipeline;
using PFN_CmdSetViewport = PFN_vkCmdSetViewport;
using PFN_CmdSetScissor = PFN_vkCmdSetScissor;
using PFN_CmdSetLineWidth = PFN_vkCmdSetLineWidth;
using PFN_CmdSetDepthBias = PFN_vkCmdSetDepthBias;
using PFN_CmdSetBlendConstants = PFN_vkCmdSetBlendConstants;
using PFN_CmdSetDepthBounds = PFN_vkCmdSetDepthBounds;
using PFN_CmdSetStencilCompareMask = PFN_vkCmdSetStencilCompareMask;
using PFN_CmdSetStencilWriteMask = PFN_vkCmdSetStencilWriteMask;
using PFN_CmdSetStencilReference = PFN_vkCmdSetStencilReference;
using PFN_CmdBindDescriptorSets = PFN_vkCmdBindDescriptorSets;
using PFN_CmdBindIndexBuffer = PFN_vkCmdBindIndexBuffer;
using PFN_CmdBindVertexBuffers = PFN_vkCmdBindVertexBuffers;
using PFN_CmdDraw = PFN_vkCmdDraw;
using PFN_CmdDrawIndexed = PFN_vkCmdDrawIndexed;
using PFN_CmdDrawIndirect = PFN_vkCmdDrawIndirect;
using PFN_CmdDrawIndexedIndirect = PFN_vkCmdDrawIndexedIndirect;
using PFN_CmdDispatch = PFN_vkCmdDispatch;
using PFN_CmdDispatchIndirect = PFN_vkCmdDispatchIndirect;
using PFN_CmdCopyBuffer = PFN_vkCmdCopyBuffer;
using PFN_CmdCopyImage = PFN_vkCmdCopyImage;
using PFN_CmdBlitImage = PFN_vkCmdBlitImage;
using PFN_CmdCopyBufferToImage = PFN_vkCmdCopyBufferToImage;
using PFN_CmdCopyImageToBuffer = PFN_vkCmdCopyImageToBuffer;
using PFN_CmdUpdateBuffer = PFN_vkCmdUpdateBuffer;
using PFN_CmdFillBuffer = PFN_vkCmdFillBuffer;
using PFN_CmdClearColorImage = PFN_vkCmdClearColorImage;
using PFN_CmdClearDepthStencilImage = PFN_vkCmdClearDepthStencilImage;
using PFN_CmdClearAttachments = PFN_vkCmdClearAttachments;
using PFN_CmdResolveImage = PFN_vkCmdResolveImage;
using PFN_CmdSetEvent = PFN_vkCmdSetEvent;
using PFN_CmdResetEvent = PFN_vkCmdResetEvent;
using PFN_CmdWaitEvents = PFN_vkCmdWaitEvents;
using PFN_CmdPipelineBarrier = PFN_vkCmdPipelineBarrier;
using PFN_CmdBeginQuery = PFN_vkCmdBeginQuery;
using PFN_CmdEndQuery = PFN_vkCmdEndQuery;
using PFN_CmdResetQueryPool = PFN_vkCmdResetQueryPool;
using PFN_CmdWriteTimestamp = PFN_vkCmdWriteTimestamp;
using PFN_CmdCopyQueryPoolResults = PFN_vkCmdCopyQueryPoolResults;
using PFN_CmdPushConstants = PFN_vkCmdPushConstants;
using PFN_CmdBeginRenderPass = PFN_vkCmdBeginRenderPass;
using PFN_CmdNextSubpass = PFN_vkCmdNextSubpass;
using PFN_CmdEndRenderPass = PFN_vkCmdEndRenderPass;
using PFN_CmdExecuteCommands = PFN_vkCmdExecuteCommands;
using PFN_CreateSwapchainKHR = PFN_vkCreateSwapchainKHR;
using PFN_DestroySwapchainKHR = PFN_vkDestroySwapchainKHR;
using PFN_GetSwapchainImagesKHR = PFN_vkGetSwapchainImagesKHR;
using PFN_AcquireNextImageKHR = PFN_vkAcquireNextImageKHR;
using PFN_QueuePresentKHR = PFN_vkQueuePresentKHR;
using PFN_CreateSharedSwapchainsKHR = PFN_vkCreateSharedSwapchainsKHR;

// One set of entry points; NULL where the instance or device offers none.
struct Table {
// For CreateInstance this gives "PFN_CreateInstance CreateInstance = nullptr;", where the type is
// the alias declared above in this namespace. The semicolon is part of the macro because the lists
// put nothing between their entries. The prefix on the alias keeps the type's name apart from the
// field's, so both can be used in the struct. The null initializer matters before and between the
// loading steps: an entry not yet loaded can be tested against null instead of holding a random
// address.
#define NQ_VK_FIELD(name) PFN_##name name = nullptr;
    // The fields follow the order of the lists, global functions first, then the instance's, then
    // the device's. A name may stand in only one list and only once, since a second field of the
    // same name doesn't compile. The table holds plain function pointers and owns neither the
    // instance nor the device: copying or destroying it creates and frees nothing in Vulkan, and
    // its pointers must not be called after the instance or device they were loaded for is gone. A
    // change to a list changes the struct's layout, so every source that includes this header has
    // to be rebuilt with it.
    NQ_VK_TOP_FUNCTIONS(NQ_VK_FIELD)
    NQ_VK_INSTANCE_FUNCTIONS(NQ_VK_FIELD)
    NQ_VK_DEVICE_FUNCTIONS(NQ_VK_FIELD)
#undef NQ_VK_FIELD
};

// This only declares the variables: exactly one source file has to define each of them, or the
// program fails to link. They are ordinary variables of the whole process, not one set per thread
// or per shell, so changing them redirects every caller of vk:: names at once. That is why a
// switch must not happen while another thread records commands through them. The namespace keeps
// vk::CreateInstance apart from the prototype vkCreateInstance that vulkan.h may declare.
#define NQ_VK_GLOBAL(name) extern PFN_##name name;
// Expanding the same three lists as Table gives each field a variable of the same name and type,
// so a table can be copied into the namespace entry by entry, and an entry added to a list appears
// in both places together. A call such as vk::QueueSubmit(...) then goes through the variable and
// reaches the device whose table was copied last. The helper macro is removed after use, while the
// three list macros stay defined for the sources that include this header and need to walk the
// same names.
NQ_VK_TOP_FUNCTIONS(NQ_VK_GLOBAL)
NQ_VK_INSTANCE_FUNCTIONS(NQ_VK_GLOBAL)
NQ_VK_DEVICE_FUNCTIONS(NQ_VK_GLOBAL)
#undef NQ_VK_GLOBAL

// The three loading steps, into `table` (the shell's own); each ends by making `table` current.
void init_dispatch_table_top(Table &table, PFN_vkGetInstanceProcAddr get_instance_proc_addr);
// The instance must already exist, so the order is: the top step, vk::CreateInstance, this step
// with the new instance, then the choice of a physical device and vk::CreateDevice, and last the
// bottom step. Vulkan also lets device functions be fetched through the instance; such pointers
// work for any device of that instance, at the cost of an extra dispatch on each call. No device
// is passed here, so this is the only way device functions could be had at this point. Pass the
// same table as in the top step, as each step adds to one set.
void init_dispatch_table_middle(Table &table, VkInstance instance, bool include_bottom);
// Comes last, with the device that was created from `instance`. Device functions loaded for one
// device are not valid for another, so a shell that destroys its device and creates a new one has
// to run this step again before it uses the new one. Because the step also makes `table` current,
// a second shell that runs it takes over the vk:: names; the first shell has to call make_current
// with its own table before its next Vulkan call.
void init_dispatch_table_bottom(Table &table, VkInstance instance, VkDevice device);

// Copies `table` into the names of namespace vk unless it is current already. Called on the
// thread that owns the views, never while a worker records.
void make_current(const Table &table);
// Forgets `table` as the current one (its shell goes): the next make_current loads again.
void forget(const Table &table);
// The table now current, or none.
const Table *current();

// A Vulkan record of type `type`, every other field zero.
template <typename T>
T init(VkStructureType type)
{
    // The empty braces value-initialize the record, so pNext, flags, counts, pointers and handles
    // start as zero or null. Without them a Vulkan struct on the stack would hold leftover bytes,
    // and the driver would follow a garbage pNext as a chain of extension records. Zero is also a
    // meaningful choice for many fields: a sharing mode left alone is VK_SHARING_MODE_EXCLUSIVE, a
    // VkBool32 is VK_FALSE and a handle is VK_NULL_HANDLE. Fields for which zero is not valid,
    // such as the size of a buffer, must be set by the caller.
    T record{};
    // T can't be deduced from the argument, so the caller names both, as in
    // init<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO). The compiler doesn't check
    // that the two belong together: with a wrong pair the driver would read the record as a
    // different struct. The assignment also limits T to records that have an sType field;
    // VkExtent2D or VkViewport, which have none, don't compile here and are initialized with plain
    // braces instead.
    record.sType = type;
    // The record is returned by value and belongs to the caller, who fills in the remaining fields
    // before handing its address to Vulkan. Pointers stored in it later, such as pNext or an array
    // of semaphores, are not copied deeply, so what they point to must stay alive until the Vulkan
    // call that reads the record returns.
    return record;
}

// Any result other than success raises "VkResult <number> returned".
void assert_success(VkResult result);

} // namespace vk
