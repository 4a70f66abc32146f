// The texture picture: decoding, the sampled image and its upload.
#include <plugins/canvas/vulkan/nqvkdispatch.h>
#include <plugins/canvas/vulkan/texture.h>

#include <stb_image.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <stdexcept>

// Reads a picture file into RGBA bytes, makes the sampled Vulkan image for it and records the
// commands that fill that image. The steps run in order: decode() checks and unpacks the file,
// loadPixels() creates image, view and sampler and keeps the bytes, the Texture constructor copies
// them into a staging buffer, and uploadToGPU() records the copy between two layout changes. The
// commands read the staging buffer when the GPU runs them, so the Texture must live until they
// have finished. An Image can instead serve as a depth buffer, with neither pixels nor sampler.
char texture_name[1024];

namespace {

// The whole of a regular file, its size checked before anything is allocated.
bool read_regular_file(const char *path, std::vector<unsigned char> &bytes, std::string &why)
{
    // O_NONBLOCK keeps the open of a FIFO without a writer from hanging before its type is
    // checked, O_NOCTTY keeps a terminal from becoming the controlling one, and O_CLOEXEC keeps
    // the descriptor out of programs started meanwhile.
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat st {};
    // Asked of the open descriptor, not of the path, so the answer is about the very file that is
    // read below.
    bool ok = fstat(fd, &st) == 0;
    if (!ok)
        why = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        why = "not a regular file", ok = false;
    else if (st.st_size <= 0)
        why = "empty file", ok = false;
    else if (static_cast<uint64_t>(st.st_size) > Image::max_file_bytes)
        why = "file too large", ok = false;
    if (ok) {
        bytes.resize(static_cast<size_t>(st.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            // read() may deliver less than asked, so the loop goes on from done. An interrupted
            // call is repeated; a result of 0 means the file shrank after fstat. If it grew, the
            // extra bytes are left unread.
            ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                why = n < 0 ? std::strerror(errno) : "file shorter than its size";
                ok = false;
                break;
            }
            done += static_cast<size_t>(n);
        }
    }
    close(fd);
    return ok;
}

} // namespace

bool Image::decode(const char *path, int32_t &w, int32_t &h, std::vector<uint8_t> &out, std::string &why)
{
    // w, h and out are written only after the picture has been decoded, so on false the caller's
    // values are as they were and why holds the reason.
    std::vector<unsigned char> bytes;
    if (!path || !*path) {
        why = "no file name";
        return false;
    }
    if (!read_regular_file(path, bytes, why)) return false;
    // stb_image takes the length as an int.
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        why = "file too large";
        return false;
    }
    const int len = static_cast<int>(bytes.size());
    int iw = 0, ih = 0, channels = 0;
    // Only the header is parsed here, so the size limits apply before memory for the pixels is
    // taken; a small compressed file can announce a huge picture.
    if (!stbi_info_from_memory(bytes.data(), len, &iw, &ih, &channels)) {
        why = stbi_failure_reason() ? stbi_failure_reason() : "unknown picture format";
        return false;
    }
    // The product is formed in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the
    // test.
    if (iw <= 0 || ih <= 0 || iw > max_dimension || ih > max_dimension ||
        static_cast<uint64_t>(iw) * static_cast<uint64_t>(ih) > max_pixels) {
        why = "picture too large";
        return false;
    }
    // STBI_rgb_alpha forces four bytes a pixel whatever the file holds, while channels reports the
    // file's own count. A 2 x 3 picture therefore gives 24 bytes.
    stbi_uc *data = stbi_load_from_memory(bytes.data(), len, &iw, &ih, &channels, STBI_rgb_alpha);
    if (!data) {
        why = stbi_failure_reason() ? stbi_failure_reason() : "decoding failed";
        return false;
    }
    w = iw;
    h = ih;
    out.assign(data, data + static_cast<size_t>(iw) * static_cast<size_t>(ih) * 4);
    stbi_image_free(data);
    return true;
}

Image::Image(VkDevice device, VkPhysicalDevice physical_device) : device(device), physical_device(physical_device) {}

Image::~Image() { release(); }

void Image::release()
{
    // The view goes before its image and the image before the memory bound to it. The handles are
    // then cleared, so a second call does nothing more. The GPU must have finished with them;
    // width and height keep their old values.
    if (sampler) vk::DestroySampler(device, sampler, nullptr);
    if (view) vk::DestroyImageView(device, view, nullptr);
    if (image) vk::DestroyImage(device, image, nullptr);
    if (memory) vk::FreeMemory(device, memory, nullptr);
    sampler = VK_NULL_HANDLE;
    view = VK_NULL_HANDLE;
    image = VK_NULL_HANDLE;
    memory = VK_NULL_HANDLE;
    pixels.clear();
}

bool Image::loadFromFile(const char *path)
{
    int32_t w = 0, h = 0;
    std::vector<uint8_t> data;
    std::string why;
    // Decoding goes into locals, so a file that fails leaves the present image in place. Vulkan
    // failures in loadPixels() come out as exceptions instead of false.
    if (!decode(path, w, h, data, why)) {
        std::cerr << "Failed to load texture: " << (path ? path : "") << " (" << why << ")" << std::endl;
        return false;
    }
    loadPixels(w, h, std::move(data));
    return true;
}

void Image::loadPixels(int32_t w, int32_t h, std::vector<uint8_t> data)
{
    // Checked before release(), so wrong arguments do not cost the picture already loaded.
    if (w <= 0 || h <= 0 || data.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4)
        throw std::invalid_argument("Failed to create image!");
    release();
    // With the SRGB format the sampler hands linear colour to the shader. The usage flags cover
    // the copy from the staging buffer and the later sampling.
    createImage(static_cast<uint32_t>(w), static_cast<uint32_t>(h), VK_FORMAT_R8G8B8A8_SRGB,
                VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT,
                image, memory);
    pixels = std::move(data);
    width = w;
    height = h;
    view = createImageView(image, VK_FORMAT_R8G8B8A8_SRGB, VK_IMAGE_ASPECT_COLOR_BIT);
    createSampler();
}

void Image::createImage(uint32_t w, uint32_t h, VkFormat format, VkImageUsageFlags usage,
                        VkMemoryPropertyFlags properties, VkImage &out_image, VkDeviceMemory &out_memory)
{
    auto info = vk::init<VkImageCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO);
    info.imageType = VK_IMAGE_TYPE_2D;
    info.extent = {w, h, 1};
    info.mipLevels = 1;
    info.arrayLayers = 1;
    info.format = format;
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    info.usage = usage;
    info.samples = VK_SAMPLE_COUNT_1_BIT;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    // The handles are written straight into the caller's variables. When a later step throws, an
    // image stored in the members is still known to release().
    if (vk::CreateImage(device, &info, nullptr, &out_image) != VK_SUCCESS) {
        out_image = VK_NULL_HANDLE;
        throw std::runtime_error("Failed to create image!");
    }
    VkMemoryRequirements req{};
    vk::GetImageMemoryRequirements(device, out_image, &req);
    VkPhysicalDeviceMemoryProperties mem{};
    vk::GetPhysicalDeviceMemoryProperties(physical_device, &mem);
    uint32_t type = 0;
    for (uint32_t i = 0; i < mem.memoryTypeCount && i < 32; ++i)
        if ((req.memoryTypeBits & (1u << i)) && (mem.memoryTypes[i].propertyFlags & properties) == properties) {
            type = i;
            break;
        }
    auto alloc = vk::init<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
    alloc.allocationSize = req.size;
    alloc.memoryTypeIndex = type;
    if (vk::AllocateMemory(device, &alloc, nullptr, &out_memory) != VK_SUCCESS) {
        out_memory = VK_NULL_HANDLE;
        throw std::runtime_error("Failed to allocate image memory!");
    }
    // The memory must be bound before a view of the image can be created.
    vk::assert_success(vk::BindImageMemory(device, out_image, out_memory, 0));
}

VkImageView Image::createImageView(VkImage of, VkFormat format, VkImageAspectFlags aspect)
{
    auto info = vk::init<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
    info.image = of;
    info.viewType = VK_IMAGE_VIEW_TYPE_2D;
    info.format = format;
    info.components = {VK_COMPONENT_SWIZZLE_IDENTITY, VK_COMPONENT_SWIZZLE_IDENTITY, VK_COMPONENT_SWIZZLE_IDENTITY,
                       VK_COMPONENT_SWIZZLE_IDENTITY};
    // One mip level and one layer, as createImage() makes them.
    info.subresourceRange = {aspect, 0, 1, 0, 1};
    VkImageView made = VK_NULL_HANDLE;
    if (vk::CreateImageView(device, &info, nullptr, &made) != VK_SUCCESS)
        throw std::runtime_error("Failed to create image view!");
    return made;
}

void Image::createSampler()
{
    auto info = vk::init<VkSamplerCreateInfo>(VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO);
    info.magFilter = VK_FILTER_LINEAR;
    info.minFilter = VK_FILTER_LINEAR;
    info.mipmapMode = VK_SAMPLER_MIPMAP_MODE_LINEAR;
    info.addressModeU = VK_SAMPLER_ADDRESS_MODE_REPEAT;
    info.addressModeV = VK_SAMPLER_ADDRESS_MODE_REPEAT;
    info.addressModeW = VK_SAMPLER_ADDRESS_MODE_REPEAT;
    info.mipLodBias = 0.0f;
    info.anisotropyEnable = VK_FALSE;
    // Has no effect while anisotropyEnable is false; compareOp is likewise idle without
    // compareEnable, and the border colour with repeat addressing.
    info.maxAnisotropy = 16.0f;
    info.compareEnable = VK_FALSE;
    info.compareOp = VK_COMPARE_OP_ALWAYS;
    info.minLod = 0.0f;
    // The image has a single mip level, so the level of detail is held at 0.
    info.maxLod = 0.0f;
    info.borderColor = VK_BORDER_COLOR_INT_OPAQUE_BLACK;
    info.unnormalizedCoordinates = VK_FALSE;
    if (vk::CreateSampler(device, &info, nullptr, &sampler) != VK_SUCCESS) {
        sampler = VK_NULL_HANDLE;
        throw std::runtime_error("Failed to create texture sampler!");
    }
}

VkDescriptorImageInfo Image::getDescriptorInfo() const
{
    // The layout named here is the one copyBufferToImage() leaves behind, so the descriptor fits
    // the image once the upload commands have run.
    return {sampler, view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
}

void Image::createDepthBuffer(VkExtent2D extent)
{
    // Makes the call repeatable for a new extent. The width and height members are not set by it.
    release();
    createImage(extent.width, extent.height, findDepthFormat(), VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT,
                VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, image, memory);
    // The view must have the image's own format, so findDepthFormat() has to give the same answer
    // both times.
    view = createImageView(image, findDepthFormat(), VK_IMAGE_ASPECT_DEPTH_BIT);
}

Texture::Texture(VkDevice device, VmaAllocator allocator, VkCommandBuffer command_buffer, Image &image)
    : device(device), allocator(allocator), command_buffer(command_buffer), image(image)
{
    const VkDeviceSize size = static_cast<VkDeviceSize>(image.width) * static_cast<VkDeviceSize>(image.height) * 4;
    // The memcpy below relies on this match: the staging buffer has exactly size bytes.
    if (size == 0 || image.pixels.size() != size) throw std::invalid_argument("Failed to create staging buffer!");
    createStagingBuffer(size);
    void *data = nullptr;
    if (vmaMapMemory(allocator, staging_alloc, &data) != VK_SUCCESS) {
        // A constructor that throws gets no destructor call, so the buffer is destroyed by hand.
        vmaDestroyBuffer(allocator, staging_buffer, staging_alloc);
        staging_buffer = VK_NULL_HANDLE;
        staging_alloc = nullptr;
        throw std::runtime_error("Failed to create staging buffer!");
    }
    std::memcpy(data, image.pixels.data(), image.pixels.size());
    // No flush is needed: VMA's CPU_ONLY memory is host-coherent.
    vmaUnmapMemory(allocator, staging_alloc);
}

Texture::~Texture() { vmaDestroyBuffer(allocator, staging_buffer, staging_alloc); }

void Texture::createStagingBuffer(VkDeviceSize size)
{
    auto info = vk::init<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
    info.size = size;
    info.usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    VmaAllocationCreateInfo alloc{};
    alloc.usage = VMA_MEMORY_USAGE_CPU_ONLY;
    if (vmaCreateBuffer(allocator, &info, &alloc, &staging_buffer, &staging_alloc, nullptr) != VK_SUCCESS)
        throw std::runtime_error("Failed to create staging buffer!");
    staging_size = size;
}

void Texture::uploadToGPU(VkCommandBuffer cmd)
{
    // Only records, so cmd must be recording and outside a render pass. It works once for each
    // Texture: afterwards layout is SHADER_READ_ONLY_OPTIMAL, and a transition from there to
    // TRANSFER_DST_OPTIMAL throws.
    transitionImageLayout(cmd, image.image, VK_FORMAT_R8G8B8A8_SRGB, layout, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    copyBufferToImage(cmd, staging_buffer, image.image, static_cast<uint32_t>(image.width),
                      static_cast<uint32_t>(image.height));
}

void Texture::transitionImageLayout(VkCommandBuffer cmd, VkImage of, VkFormat, VkImageLayout old_layout,
                                    VkImageLayout new_layout)
{
    auto barrier = vk::init<VkImageMemoryBarrier>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER);
    barrier.oldLayout = old_layout;
    barrier.newLayout = new_layout;
    barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = of;
    barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    VkPipelineStageFlags src_stage, dst_stage;
    // Coming from UNDEFINED, the old contents may be dropped and there is no earlier write to wait
    // for.
    if (old_layout == VK_IMAGE_LAYOUT_UNDEFINED && new_layout == VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL) {
        barrier.srcAccessMask = 0;
        barrier.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
        src_stage = VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT;
        dst_stage = VK_PIPELINE_STAGE_TRANSFER_BIT;
    } else if (old_layout == VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL &&
               new_layout == VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL) {
        // Makes the copied texels visible to the fragment shader before it samples them; earlier
        // shader stages are not covered by this barrier.
        barrier.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
        barrier.dstAccessMask = VK_ACCESS_SHADER_READ_BIT;
        src_stage = VK_PIPELINE_STAGE_TRANSFER_BIT;
        dst_stage = VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT;
    } else {
        throw std::invalid_argument("Unsupported layout transition!");
    }
    vk::CmdPipelineBarrier(cmd, src_stage, dst_stage, 0, 0, nullptr, 0, nullptr, 1, &barrier);
    // Tracks the state as recorded, which the image reaches only when the commands execute.
    layout = new_layout;
}

void Texture::copyBufferToImage(VkCommandBuffer cmd, VkBuffer buffer, VkImage of, uint32_t w, uint32_t h)
{
    VkBufferImageCopy region{};
    region.bufferOffset = 0;
    // Zero row length and image height mean tightly packed rows, the way decode() lays out the
    // pixels.
    region.bufferRowLength = 0;
    region.bufferImageHeight = 0;
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageOffset = {0, 0, 0};
    region.imageExtent = {w, h, 1};
    vk::CmdCopyBufferToImage(cmd, buffer, of, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
    // The closing transition belongs to the copy, so the caller must not record it again.
    transitionImageLayout(cmd, of, VK_FORMAT_R8G8B8A8_SRGB, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                          VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
}
