// The renderer's texture: Image decodes a picture file into RGBA pixels and makes a device-local
// sampled image with its view and sampler; Texture copies the pixels into a staging buffer and
// records the commands that move them into the image and leave it ready for sampling.
#pragma once

#include <vma/nqvma.h>

#include <cstdint>
#include <string>
#include <vector>

// The path of the renderer's texture picture (set by the view before its renderer attaches).
extern char texture_name[1024];

class Image {
  public:
    // The largest picture file read, and the largest decoded picture accepted.
    static constexpr uint64_t max_file_bytes = 256u << 20;
    static constexpr int32_t max_dimension = 16384;
    static constexpr uint64_t max_pixels = 64u << 20;

    Image(VkDevice device, VkPhysicalDevice physical_device);
    ~Image();
    Image(const Image &) = delete;
    Image &operator=(const Image &) = delete;

    // Decodes `path` to RGBA and makes the image, its view and sampler. A file that cannot be
    // read or decoded is reported on standard error ("Failed to load texture: ...") and gives
    // false.
    bool loadFromFile(const char *path);
    // The same from pixels already in memory (4 bytes per pixel, rows top to bottom).
    void loadPixels(int32_t width, int32_t height, std::vector<uint8_t> pixels);

    void createImage(uint32_t width, uint32_t height, VkFormat format, VkImageUsageFlags usage,
                     VkMemoryPropertyFlags properties, VkImage &image, VkDeviceMemory &memory);
    VkImageView createImageView(VkImage image, VkFormat format, VkImageAspectFlags aspect);
    void createSampler();
    VkDescriptorImageInfo getDescriptorInfo() const;
    static VkFormat findDepthFormat() { return VK_FORMAT_D32_SFLOAT; }
    void createDepthBuffer(VkExtent2D extent);

    VkDevice device;
    VkPhysicalDevice physical_device;
    VkImage image = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkImageView view = VK_NULL_HANDLE;
    VkSampler sampler = VK_NULL_HANDLE;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;

    // Reads and decodes `path` to RGBA (pure, no device): true with the picture, else false with
    // the reason.
    static bool decode(const char *path, int32_t &width, int32_t &height, std::vector<uint8_t> &pixels,
                       std::string &why);

  private:
    void release();
};

class Texture {
  public:
    Texture(VkDevice device, VmaAllocator allocator, VkCommandBuffer command_buffer, Image &image);
    ~Texture();
    Texture(const Texture &) = delete;
    Texture &operator=(const Texture &) = delete;

    void uploadToGPU(VkCommandBuffer cmd);
    void transitionImageLayout(VkCommandBuffer cmd, VkImage image, VkFormat format, VkImageLayout old_layout,
                               VkImageLayout new_layout);
    void copyBufferToImage(VkCommandBuffer cmd, VkBuffer buffer, VkImage image, uint32_t width, uint32_t height);

    VkDevice device;
    VmaAllocator allocator;
    VkCommandBuffer command_buffer;
    Image &image;
    VkImageLayout layout = VK_IMAGE_LAYOUT_UNDEFINED;
    VkBuffer staging_buffer = VK_NULL_HANDLE;
    VmaAllocation staging_alloc = nullptr;
    VkDeviceSize staging_size = 0;

  private:
    void createStagingBuffer(VkDeviceSize size);
};
