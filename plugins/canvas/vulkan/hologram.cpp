// The built-in scene renderer: attach and detach, frame data, the frame loop and the workers.
#include <plugins/canvas/vulkan/dynamicpath.h>
#include <plugins/canvas/vulkan/hologram.h>
#include <plugins/canvas/vulkan/nqdcvulkanbase.h>

#include "shaders/hologram_frag.h"
#include "shaders/hologram_vert.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const char *text) { throw std::runtime_error(text); }

} // namespace

// Workers

Hologram::Worker::~Worker()
{
    // The owner stops its workers on detach; a worker still running here is stopped rather than
    // left joinable (which would end the process).
    if (thread.joinable()) stop();
}

// Takes the same mutex that update_loop holds for the length of a job, so a call made while the
// worker is busy blocks until that job ends.
int Hologram::Worker::state() const
{
    std::lock_guard<std::recursive_mutex> hold(mutex);
    return state_;
}

// The state is set to STEP before the thread exists, so the first wait in update_loop passes at
// once: a started worker makes one simulation step straight away and then settles in IDLE.
// Whatever that step uses must be ready before this call.
void Hologram::Worker::start()
{
    {
        std::lock_guard<std::recursive_mutex> hold(mutex);
        state_ = STEP;
    }
    thread = std::thread(&Worker::update_loop, this);
}

// Setting INIT is the request to leave update_loop. A job already running finishes first, because
// the thread holds the mutex meanwhile, while a request not yet taken up is overwritten and
// dropped. After the join the worker is back in the threadless state, where jobs run on the
// caller's thread; calling this with no thread running is harmless.
void Hologram::Worker::stop()
{
    {
        std::lock_guard<std::recursive_mutex> hold(mutex);
        state_ = INIT;
    }
    cond.notify_all();
    if (thread.joinable()) thread.join();
}

// Runs on the worker's thread when there is one, otherwise on the caller's, in both cases with the
// mutex held. A step is counted after it returns, so one that throws adds nothing to steps_.
void Hologram::Worker::run_job(int job)
{
    if (job == STEP) {
        hologram.update_simulation(*this);
        ++steps_;
    } else {
        hologram.draw_objects(*this);
    }
}

// Asks for one simulation step. With a running thread this just posts STEP and wakes it, though
// taking the mutex may wait for a job in progress. In state INIT no thread will pick up the
// request, so the step is made here and INIT is put back.
void Hologram::Worker::update_simulation()
{
    {
        std::lock_guard<std::recursive_mutex> hold(mutex);
        int old_state = state_;
        state_ = STEP;
        if (old_state == INIT) {
            run_job(STEP);
            state_ = INIT;
        }
    }
    cond.notify_all();
}

void Hologram::Worker::draw_objects(VkFramebuffer fb)
{
    // A step still waiting to be taken up would be overwritten by DRAW and lost, so it is allowed
    // to finish first. The call comes before the lock below because the mutex is recursive: the
    // wait inside gives up one level of ownership, and a second level held here would keep the
    // worker out for good.
    wait_idle();
    {
        std::lock_guard<std::recursive_mutex> hold(mutex);
        int old_state = state_;
        // Written under the mutex and before DRAW is visible, so the job that reads it sees this
        // frame's framebuffer.
        framebuffer = fb;
        state_ = DRAW;
        if (old_state == INIT) {
            run_job(DRAW);
            state_ = INIT;
        }
    }
    cond.notify_all();
}

void Hologram::Worker::wait_idle()
{
    // INIT counts as finished as well as IDLE: with no thread the job has already run inside the
    // call that asked for it, and a stop() during the wait must release the waiter. The calling
    // thread must not already hold the mutex.
    std::unique_lock<std::recursive_mutex> hold(mutex);
    if (state_ == INIT) return;
    cond.wait(hold, [this] { return state_ == IDLE || state_ == INIT; });
}

// Thread body: sleep until the state leaves IDLE, do the job it names, return to IDLE, tell the
// waiters. The lock is kept while the job runs, so no other thread can change state_ halfway
// through, and setting IDLE below cannot wipe out a newer request.
void Hologram::Worker::update_loop()
{
    for (;;) {
        std::unique_lock<std::recursive_mutex> hold(mutex);
        cond.wait(hold, [this] { return state_ != IDLE; });
        // Tested before any work, so a stop() wins over a job that was posted but not begun.
        if (state_ == INIT) break;
        assert((state_ == STEP || state_ == DRAW) && "state_ == STEP || state_ == DRAW");
        try {
            run_job(state_);
        } catch (...) {
            failure_ = std::current_exception();
        }
        // Reached whether the job returned or threw. If the state stayed at STEP or DRAW,
        // wait_idle would block and this loop would run the same job again.
        state_ = IDLE;
        hold.unlock();
        // Requests and completions share one condition variable, so all waiters are woken and each
        // tests its own predicate. The lock is let go first so that they can take it at once.
        cond.notify_all();
    }
}

// The renderer

Hologram::Hologram(const std::vector<std::string> &names, int thread_count)
    : Hologram(names, thread_count, object_count)
{
}

// The list of names is accepted but not used. The thread count is raised to at least 1, so 0 or -3
// both give 1. sim_ is built from thread_count_, which relies on thread_count_ being declared
// before sim_ in the class, as members are initialised in declaration order.
Hologram::Hologram(const std::vector<std::string> &, int thread_count, int objects)
    : thread_count_(thread_count < 1 ? 1 : thread_count), sim_(thread_count_, objects)
{
    settings_.name = "Hologram";
    settings_.queue_count = 1;
    settings_.back_buffer_count = 1;
    settings_.ticks_per_second = 30;
    // The positions follow the attachments in create_render_pass: 0 is colour, 1 is depth. Depth
    // clears to 1.0, the far end of the viewport's 0 to 1 range.
    clear_values_[0].color = {{0.2f, 0.2f, 0.5f, 1.0f}};
    clear_values_[1].depthStencil = {1.0f, 0};
}

Hologram::~Hologram()
{
    // A renderer destroyed while attached releases its device objects first.
    if (dev_) release();
}

// Asks twice, first for the count and then for the entries.
std::vector<std::string> Hologram::device_extension_names()
{
    uint32_t count = 0;
    vk::assert_success(vk::EnumerateDeviceExtensionProperties(physical_dev_, nullptr, &count, nullptr));
    std::vector<VkExtensionProperties> props(count);
    if (count) {
        VkResult r = vk::EnumerateDeviceExtensionProperties(physical_dev_, nullptr, &count, props.data());
        // VK_INCOMPLETE means the list grew between the two calls. The entries that did fit are
        // still valid, so it is accepted, and the resize below trims the vector to the number
        // really written.
        if (r != VK_INCOMPLETE) vk::assert_success(r);
        props.resize(count);
    }
    std::vector<std::string> names;
    for (const auto &p : props) names.emplace_back(p.extensionName);
    return names;
}

// Both names have to be present, compared as whole strings.
bool Hologram::check_extensions(const std::vector<std::string> &extensions)
{
    auto has = [&](const char *name) {
        return std::find(extensions.begin(), extensions.end(), name) != extensions.end();
    };
    return has(VK_KHR_GET_MEMORY_REQUIREMENTS_2_EXTENSION_NAME) && has(VK_KHR_DEDICATED_ALLOCATION_EXTENSION_NAME);
}

// Rounds size up to the next multiple of alignment: 72 with 64 gives (72 + 63) / 64 = 2, hence
// 128, while 128 stays 128. The division works for alignments that are not powers of two, and 0 or
// 1 returns the size unchanged instead of dividing by zero.
uint64_t Hologram::aligned_size(uint64_t size, uint64_t alignment)
{
    return alignment > 1 ? (size + alignment - 1) / alignment * alignment : size;
}

// Copies the shell's handles, then builds the device objects in dependency order: the allocator
// before the meshes, the render pass and layouts before the pipelines, and the workers before the
// frame data, which is sized by their number. If a step throws, what was made is released, the
// base class is detached and the exception goes on to the caller.
void Hologram::attach_shell(nqdcvulkanbase &shell)
{
    Game::attach_shell(shell);
    const nqdcvulkanbase::Context &ctx = shell.context();
    instance_ = ctx.instance;
    physical_dev_ = ctx.physical_dev;
    // Set before the try block because release() does its device work only when dev_ is set.
    dev_ = ctx.dev;
    queue_ = ctx.game_queue;
    queue_family_ = ctx.game_queue_family;
    format_ = ctx.format.format;
    try {
        // Checked before anything is made, so that a device without them leaves nothing behind.
        if (!check_extensions(device_extension_names())) fail("Required Vulkan extensions are not supported.");
        create_vmallocator();
        init_workers();
        // The alignment limits in here are read later by create_buffers and
        // create_descriptor_sets.
        vk::GetPhysicalDeviceProperties(physical_dev_, &physical_dev_props_);
        meshes_ = std::make_unique<Meshes>(dev_, allocator_);
        create_render_pass();
        // Published through the shell's context so that its side can use the same render pass;
        // release() takes it back.
        shell.context().render_pass = render_pass_;
        create_shader_modules();
        DynamicPath::create_shader_modules(dev_);
        ParticleSet::create_shader_modules(dev_);
        create_descriptor_set_layout();
        create_pipeline_layout();
        create_pipeline();
        DynamicPath::create_pipeline(dev_, pipeline_layout_, render_pass_);
        ParticleSet::create_pipeline(dev_, pipeline_layout_, render_pass_);
        create_frame_data(frame_count);

        render_pass_begin_info_ = vk::init<std::remove_reference_t<decltype(render_pass_begin_info_)>>(
            VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO);
        render_pass_begin_info_.renderPass = render_pass_;
        render_pass_begin_info_.clearValueCount = static_cast<uint32_t>(clear_values_.size());
        // This and pWaitDstStageMask below point at members of this object, so the renderer has to
        // stay at the same address while these structures are in use.
        render_pass_begin_info_.pClearValues = clear_values_.data();
        primary_cmd_begin_info_ = vk::init<std::remove_reference_t<decltype(primary_cmd_begin_info_)>>(
            VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
        primary_cmd_begin_info_.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        // The submit waits for the acquired image at colour output, so earlier stages such as
        // vertex work may start before the image is ready.
        primary_cmd_submit_wait_stages_ = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
        primary_cmd_submit_info_ =
            vk::init<std::remove_reference_t<decltype(primary_cmd_submit_info_)>>(VK_STRUCTURE_TYPE_SUBMIT_INFO);
        primary_cmd_submit_info_.waitSemaphoreCount = 1;
        primary_cmd_submit_info_.pWaitDstStageMask = &primary_cmd_submit_wait_stages_;
        primary_cmd_submit_info_.commandBufferCount = 1;
        primary_cmd_submit_info_.signalSemaphoreCount = 1;

        sim_.createAndBindVertexBuffer(dev_, physical_dev_, allocator_);
        // Threads start last, since each begins with a simulation step at once. Without
        // multithreading the workers stay in INIT and do their jobs on the calling thread.
        if (multithread_)
            for (auto &worker : workers_) worker->start();
    } catch (...) {
        release();
        Game::detach_shell();
        throw;
    }
}

void Hologram::detach_shell()
{
    release();
    Game::detach_shell();
}

// Stops the workers (they stay, without threads, until the renderer goes) and releases every
// device object made so far.
void Hologram::release()
{
    // Threads go first: their jobs read the frame data and the simulation that are taken down
    // below.
    if (multithread_)
        for (auto &worker : workers_) worker->stop();
    // Clearing dev_ at the end makes a second call return here. The null checks that follow let
    // this run after an attach that stopped partway.
    if (!dev_) return;
    if (vs_) vk::DestroyShaderModule(dev_, vs_, nullptr);
    if (fs_) vk::DestroyShaderModule(dev_, fs_, nullptr);
    vs_ = fs_ = VK_NULL_HANDLE;
    // The simulation, the meshes and the frame data were all given the allocator or hold buffers
    // from it, so they go before vmaDestroyAllocator, which expects its allocations to have been
    // freed.
    sim_.clear();
    meshes_.reset();
    destroy_frame_data();
    image_.reset();
    if (allocator_) vmaDestroyAllocator(allocator_);
    allocator_ = nullptr;
    if (pipeline_) vk::DestroyPipeline(dev_, pipeline_, nullptr);
    if (pipeline_layout_) vk::DestroyPipelineLayout(dev_, pipeline_layout_, nullptr);
    for (VkDescriptorSetLayout &layout : set_layouts_) {
        if (layout) vk::DestroyDescriptorSetLayout(dev_, layout, nullptr);
        layout = VK_NULL_HANDLE;
    }
    if (render_pass_) vk::DestroyRenderPass(dev_, render_pass_, nullptr);
    // Compared before render_pass_ is cleared, and reset only if the context still holds this
    // renderer's handle, so a render pass set there by someone else is left in place.
    if (shell_ && shell_->context().render_pass == render_pass_) shell_->context().render_pass = VK_NULL_HANDLE;
    if (upload_pool_) vk::DestroyCommandPool(dev_, upload_pool_, nullptr);
    pipeline_ = VK_NULL_HANDLE;
    pipeline_layout_ = VK_NULL_HANDLE;
    render_pass_ = VK_NULL_HANDLE;
    upload_pool_ = VK_NULL_HANDLE;
    DynamicPath::destroy_shared(dev_);
    ParticleSet::destroy_shared(dev_);
    dev_ = VK_NULL_HANDLE;
    queue_ = VK_NULL_HANDLE;
}

// Creates the VMA allocator from function pointers looked up at run time. The two memory
// requirement queries must be found, or the attach fails here.
void Hologram::create_vmallocator()
{
    auto bind_buffer = reinterpret_cast<PFN_vkBindBufferMemory2>(vk::GetDeviceProcAddr(dev_, "vkBindBufferMemory2"));
    auto bind_image = reinterpret_cast<PFN_vkBindImageMemory2>(vk::GetDeviceProcAddr(dev_, "vkBindImageMemory2"));
    auto buffer_reqs = reinterpret_cast<PFN_vkGetBufferMemoryRequirements2>(
        vk::GetDeviceProcAddr(dev_, "vkGetBufferMemoryRequirements2"));
    auto image_reqs = reinterpret_cast<PFN_vkGetImageMemoryRequirements2>(
        vk::GetDeviceProcAddr(dev_, "vkGetImageMemoryRequirements2"));
    if (!buffer_reqs) fail("Failed to load vkGetBufferMemoryRequirements2!");
    if (!image_reqs) fail("Failed to load vkGetImageMemoryRequirements2!");
    VmaVulkanFunctions functions{};
    functions.vkGetInstanceProcAddr = vk::GetInstanceProcAddr;
    functions.vkGetDeviceProcAddr = vk::GetDeviceProcAddr;
    // The VMA fields carry KHR names, but the core functions have the same signatures, so the core
    // pointers fit.
    functions.vkBindBufferMemory2KHR = bind_buffer;
    functions.vkBindImageMemory2KHR = bind_image;
    functions.vkGetBufferMemoryRequirements2KHR = buffer_reqs;
    functions.vkGetImageMemoryRequirements2KHR = image_reqs;
    VmaAllocatorCreateInfo info{};
    info.flags = 0;
    info.physicalDevice = physical_dev_;
    info.device = dev_;
    info.instance = instance_;
    info.pVulkanFunctions = &functions;
    info.vulkanApiVersion = VK_API_VERSION_1_3;
    if (vmaCreateAllocator(&info, &allocator_) != VK_SUCCESS) {
        // Left null after a failure, so release() does not try to destroy an allocator that was
        // never made.
        allocator_ = nullptr;
        fail("Failed to create VMA allocator");
    }
}

// Makes one worker for each simulation list, up to the thread count; worker i handles list i.
// Fewer than two threads switches multithreading off, leaving a single worker that runs on the
// caller's thread. Any workers from an earlier attach are replaced.
void Hologram::init_workers()
{
    if (!multithread_ || thread_count_ < 2) {
        multithread_ = false;
        thread_count_ = 1;
    }
    // Seconds per simulation step: 30 ticks a second give about 0.033.
    const float tick = 1.0f / static_cast<float>(settings_.ticks_per_second);
    const int lists = static_cast<int>(sim_.lists().size());
    workers_.clear();
    for (int i = 0; i < thread_count_ && i < lists; ++i) workers_.push_back(std::make_unique<Worker>(*this, i, tick));
}

// One subpass with a colour and a depth attachment. Framebuffers used with it must list their
// views in that order, and the clear values are matched by the same indices.
void Hologram::create_render_pass()
{
    VkAttachmentDescription attachments[2] = {};
    attachments[0].format = format_;
    attachments[0].samples = VK_SAMPLE_COUNT_1_BIT;
    attachments[0].loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
    attachments[0].storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    attachments[0].stencilLoadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
    attachments[0].stencilStoreOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
    // The old contents are not needed because the attachment is cleared on load, so the layout can
    // start as UNDEFINED whatever the image held. The pass itself moves it to the layout needed
    // for presenting.
    attachments[0].initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    attachments[0].finalLayout = VK_IMAGE_LAYOUT_PRESENT_SRC_KHR;
    attachments[1].format = VK_FORMAT_D32_SFLOAT;
    attachments[1].samples = VK_SAMPLE_COUNT_1_BIT;
    attachments[1].loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
    // Depth is used only within the pass, so it need not be written back.
    attachments[1].storeOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
    attachments[1].stencilLoadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
    attachments[1].stencilStoreOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
    attachments[1].initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    attachments[1].finalLayout = VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
    VkAttachmentReference colour{0, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
    VkAttachmentReference depth{1, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL};
    VkSubpassDescription subpass{};
    subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
    subpass.colorAttachmentCount = 1;
    subpass.pColorAttachments = &colour;
    subpass.pDepthStencilAttachment = &depth;
    VkSubpassDependency dependency{};
    dependency.srcSubpass = VK_SUBPASS_EXTERNAL;
    dependency.dstSubpass = 0;
    // Colour output is also the stage at which the submit waits for the acquire semaphore. Naming
    // it here chains the two, so the image leaves the UNDEFINED layout only after it has been
    // acquired.
    dependency.srcStageMask =
        VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT | VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT;
    dependency.dstStageMask = dependency.srcStageMask;
    dependency.srcAccessMask = 0;
    dependency.dstAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;
    auto info = vk::init<VkRenderPassCreateInfo>(VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO);
    info.attachmentCount = 2;
    info.pAttachments = attachments;
    info.subpassCount = 1;
    info.pSubpasses = &subpass;
    info.dependencyCount = 1;
    info.pDependencies = &dependency;
    vk::assert_success(vk::CreateRenderPass(dev_, &info, nullptr, &render_pass_));
}

// codeSize is in bytes, which sizeof yields only as long as the shader symbols are true arrays and
// not pointers. If the second module fails, the first is already in vs_ and is destroyed by
// release().
void Hologram::create_shader_modules()
{
    auto info = vk::init<VkShaderModuleCreateInfo>(VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO);
    info.codeSize = sizeof(hologram_vert);
    info.pCode = hologram_vert;
    vk::assert_success(vk::CreateShaderModule(dev_, &info, nullptr, &vs_));
    info.codeSize = sizeof(hologram_frag);
    info.pCode = hologram_frag;
    vk::assert_success(vk::CreateShaderModule(dev_, &info, nullptr, &fs_));
}

// Makes three set layouts with a single binding 0 each: set 0 is the uniform block, set 1 the
// per-object storage buffer, set 2 the texture. The index is the set number, so the order must
// agree with the shaders, with create_descriptor_sets and with the array bound in draw_objects.
void Hologram::create_descriptor_set_layout()
{
    const VkDescriptorType types[3] = {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,
                                       VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER};
    const VkShaderStageFlags stages[3] = {VK_SHADER_STAGE_VERTEX_BIT, VK_SHADER_STAGE_VERTEX_BIT,
                                          VK_SHADER_STAGE_FRAGMENT_BIT};
    for (int i = 0; i < 3; ++i) {
        VkDescriptorSetLayoutBinding binding{};
        binding.binding = 0;
        binding.descriptorType = types[i];
        binding.descriptorCount = 1;
        binding.stageFlags = stages[i];
        auto info = vk::init<VkDescriptorSetLayoutCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO);
        info.bindingCount = 1;
        info.pBindings = &binding;
        vk::assert_success(vk::CreateDescriptorSetLayout(dev_, &info, nullptr, &set_layouts_[static_cast<size_t>(i)]));
    }
}

// The layout is also handed to the DynamicPath and ParticleSet pipelines, so a change to the sets
// affects those too.
void Hologram::create_pipeline_layout()
{
    auto info = vk::init<VkPipelineLayoutCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO);
    info.setLayoutCount = static_cast<uint32_t>(set_layouts_.size());
    info.pSetLayouts = set_layouts_.data();
    vk::assert_success(vk::CreatePipelineLayout(dev_, &info, nullptr, &pipeline_layout_));
}

// Needs the meshes for their vertex format, as well as the shader modules, the pipeline layout and
// the render pass.
void Hologram::create_pipeline()
{
    vk::assert_success(DynamicPath::create_blended_pipeline(dev_, vs_, fs_, meshes_->vertex_input_state(),
                                                            meshes_->input_assembly_state(), pipeline_layout_,
                                                            render_pass_, &pipeline_));
}

// Builds the per-frame slots. The order matters: the textures need the image and the upload pool,
// and the descriptor sets need the buffers.
void Hologram::create_frame_data(int count)
{
    frames_.resize(static_cast<size_t>(count));
    create_fences();
    create_command_buffers();
    create_images();
    create_upload_command_pool();
    create_textures();
    create_buffers();
    create_descriptor_sets();
    frame_index_ = 0;
}

void Hologram::create_fences()
{
    auto info = vk::init<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
    // Created signalled because on_frame waits on the fence before the slot's first submit; an
    // unsignalled one would make that wait endless.
    info.flags = VK_FENCE_CREATE_SIGNALED_BIT;
    for (FrameData &data : frames_) vk::assert_success(vk::CreateFence(dev_, &info, nullptr, &data.fence));
}

// Makes one pool for each worker and one for the primary buffers, because a command pool may not
// be used by two threads at once. With 3 workers and 2 frames that is 4 pools of 2 buffers, the
// pool at i = 3 being the primary one.
void Hologram::create_command_buffers()
{
    auto pool_info = vk::init<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
    // Allows a single buffer to be recorded again: beginning it resets it, without resetting the
    // other frames' buffers in the pool.
    pool_info.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    pool_info.queueFamilyIndex = queue_family_;
    const uint32_t count = static_cast<uint32_t>(frames_.size());
    std::vector<std::vector<VkCommandBuffer>> per_pool;
    for (size_t i = 0; i < workers_.size() + 1; ++i) {
        VkCommandPool pool = VK_NULL_HANDLE;
        vk::assert_success(vk::CreateCommandPool(dev_, &pool_info, nullptr, &pool));
        const bool primary = i == workers_.size();
        // The pool is stored before anything is allocated from it, so a failed allocation still
        // leaves it where destroy_frame_data finds it.
        if (primary)
            primary_pool_ = pool;
        else
            worker_pools_.push_back(pool);
        auto alloc = vk::init<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
        alloc.commandPool = pool;
        alloc.level = primary ? VK_COMMAND_BUFFER_LEVEL_PRIMARY : VK_COMMAND_BUFFER_LEVEL_SECONDARY;
        alloc.commandBufferCount = count;
        std::vector<VkCommandBuffer> buffers(count);
        vk::assert_success(vk::AllocateCommandBuffers(dev_, &alloc, buffers.data()));
        per_pool.push_back(std::move(buffers));
    }
    // Turns the table round from pool-then-frame to frame-then-worker: per_pool[2][0] becomes
    // frames_[0].secondaries[2].
    for (size_t f = 0; f < frames_.size(); ++f) {
        frames_[f].primary = per_pool.back()[f];
        frames_[f].secondaries.clear();
        for (size_t w = 0; w < workers_.size(); ++w) frames_[f].secondaries.push_back(per_pool[w][f]);
    }
}

void Hologram::create_images()
{
    image_ = std::make_unique<Image>(dev_, physical_dev_);
    if (!image_->loadFromFile(texture_name)) {
        if (shell_) shell_->log(nqdcvulkanbase::LOG_WARN, "Failed to load texture!");
        // One white pixel keeps the texture binding valid.
        image_->loadPixels(1, 1, std::vector<uint8_t>{255, 255, 255, 255});
    }
}

void Hologram::create_upload_command_pool()
{
    auto info = vk::init<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
    info.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT | VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    info.queueFamilyIndex = queue_family_;
    if (vk::CreateCommandPool(dev_, &info, nullptr, &upload_pool_) != VK_SUCCESS) {
        upload_pool_ = VK_NULL_HANDLE;
        fail("Failed to create upload command pool!");
    }
}

// Returns a primary buffer already in the recording state, to be passed to end_one_time_commands.
// If recording cannot begin, the buffer goes back to the pool before the error is raised.
VkCommandBuffer Hologram::begin_one_time_commands(VkDevice device, VkCommandPool pool)
{
    auto alloc = vk::init<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
    alloc.commandPool = pool;
    alloc.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    alloc.commandBufferCount = 1;
    VkCommandBuffer cmd = VK_NULL_HANDLE;
    vk::assert_success(vk::AllocateCommandBuffers(device, &alloc, &cmd));
    auto begin = vk::init<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    VkResult r = vk::BeginCommandBuffer(cmd, &begin);
    if (r != VK_SUCCESS) {
        vk::FreeCommandBuffers(device, pool, 1, &cmd);
        vk::assert_success(r);
    }
    return cmd;
}

// Submits the commands and blocks until the queue is idle, so that the buffer is no longer in use
// when it is freed. An error from any step is kept in r and raised after the buffer has been
// freed.
void Hologram::end_one_time_commands(VkDevice device, VkCommandPool pool, VkQueue queue, VkCommandBuffer cmd)
{
    VkResult r = vk::EndCommandBuffer(cmd);
    if (r == VK_SUCCESS) {
        auto submit = vk::init<VkSubmitInfo>(VK_STRUCTURE_TYPE_SUBMIT_INFO);
        submit.commandBufferCount = 1;
        submit.pCommandBuffers = &cmd;
        r = vk::QueueSubmit(queue, 1, &submit, VK_NULL_HANDLE);
        if (r == VK_SUCCESS) r = vk::QueueWaitIdle(queue);
    }
    vk::FreeCommandBuffers(device, pool, 1, &cmd);
    vk::assert_success(r);
}

// Whatever the texture records into cmd runs when end_one_time_commands submits it. If recording
// throws, the buffer is ended and freed without being submitted.
void Hologram::create_textures()
{
    VkCommandBuffer cmd = begin_one_time_commands(dev_, upload_pool_);
    try {
        texture_ = std::make_unique<Texture>(dev_, allocator_, cmd, *image_);
        texture_->uploadToGPU(cmd);
    } catch (...) {
        vk::EndCommandBuffer(cmd);
        vk::FreeCommandBuffers(dev_, upload_pool_, 1, &cmd);
        throw;
    }
    end_one_time_commands(dev_, upload_pool_, queue_, cmd);
    // All frames share one texture. They hold plain pointers, and texture_ owns it until
    // destroy_frame_data.
    for (FrameData &data : frames_) data.texture = texture_.get();
}

void Hologram::create_buffers()
{
    aligned_object_data_size_ =
        aligned_size(object_data_size, physical_dev_props_.limits.minUniformBufferOffsetAlignment);
    // The size is passed on as 32 bits, so a larger value is refused rather than cut short.
    if (aligned_object_data_size_ > UINT32_MAX) fail("aligned_object_data_size <= UINT32_MAX");
    sim_.set_frame_data_size(static_cast<uint32_t>(aligned_object_data_size_));

    VmaAllocationCreateInfo alloc{};
    alloc.usage = VMA_MEMORY_USAGE_CPU_TO_GPU;
    // The buffers stay mapped for their whole life, so on_frame and draw_objects write through the
    // stored pointers without mapping again.
    alloc.flags = VMA_ALLOCATION_CREATE_MAPPED_BIT;
    // Each frame has its own uniform buffer, so the CPU can fill one while the GPU still reads
    // another. param_block_size must cover the 96 bytes on_frame writes.
    for (FrameData &data : frames_) {
        auto info = vk::init<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
        info.size = param_block_size;
        info.usage = VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT;
        info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
        if (vmaCreateBuffer(allocator_, &info, &alloc, &data.ubo, &data.ubo_alloc, &data.ubo_alloc_info) != VK_SUCCESS)
            fail("Failed to create global UBO buffer!");
        data.ubo_mapped = static_cast<uint8_t *>(data.ubo_alloc_info.pMappedData);
        if (!data.ubo_mapped) fail("Failed to map global UBO memory!");
    }
    for (FrameData &data : frames_) {
        data.obj_buffers.assign(workers_.size(), VK_NULL_HANDLE);
        data.obj_allocs.assign(workers_.size(), nullptr);
        data.obj_mapped.assign(workers_.size(), nullptr);
        for (size_t w = 0; w < workers_.size(); ++w) {
            const size_t n = sim_.lists()[w].size();
            // Vulkan does not allow a buffer of size zero. An empty list keeps null entries
            // instead, and the descriptor, barrier and drawing code each test for them.
            if (n == 0) continue;
            auto info = vk::init<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
            // The room is counted with the padded record size, although draw_objects packs records
            // at object_data_size. Padding never makes a record smaller, so they fit: ten 72-byte
            // records padded to 128 reserve 1280 bytes and fill 720.
            info.size = n * aligned_object_data_size_;
            info.usage = VK_BUFFER_USAGE_STORAGE_BUFFER_BIT;
            info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
            VmaAllocationInfo alloc_info{};
            if (vmaCreateBuffer(allocator_, &info, &alloc, &data.obj_buffers[w], &data.obj_allocs[w], &alloc_info) !=
                VK_SUCCESS)
                fail("Failed to create per-thread buffer!");
            data.obj_mapped[w] = static_cast<uint8_t *>(alloc_info.pMappedData);
            if (!data.obj_mapped[w]) fail("Failed to map memory.");
        }
    }
}

// Every frame gets a uniform set, a texture set and one storage set for each worker that has a
// buffer. With 2 frames and 3 such workers that is 6 storage descriptors and 2 * 2 + 6 = 10 sets.
void Hologram::create_descriptor_sets()
{
    uint32_t worker_buffers = 0;
    for (const FrameData &data : frames_)
        for (VkBuffer b : data.obj_buffers) worker_buffers += b ? 1u : 0u;
    const uint32_t slots = static_cast<uint32_t>(frames_.size());
    std::vector<VkDescriptorPoolSize> sizes = {{VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, slots},
                                               {VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, slots}};
    // A pool size entry must have a count above zero, so it is left out when no worker has a
    // buffer.
    if (worker_buffers) sizes.push_back({VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, worker_buffers});
    auto pool_info = vk::init<VkDescriptorPoolCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO);
    pool_info.maxSets = 2 * slots + worker_buffers;
    pool_info.poolSizeCount = static_cast<uint32_t>(sizes.size());
    pool_info.pPoolSizes = sizes.data();
    vk::assert_success(vk::CreateDescriptorPool(dev_, &pool_info, nullptr, &desc_pool_));

    // Sets are not freed one by one; destroying the pool in destroy_frame_data returns them all.
    auto allocate = [&](VkDescriptorSetLayout layout) {
        auto info = vk::init<VkDescriptorSetAllocateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO);
        info.descriptorPool = desc_pool_;
        info.descriptorSetCount = 1;
        info.pSetLayouts = &layout;
        VkDescriptorSet set = VK_NULL_HANDLE;
        vk::assert_success(vk::AllocateDescriptorSets(dev_, &info, &set));
        return set;
    };

    const uint64_t storage_alignment = physical_dev_props_.limits.minStorageBufferOffsetAlignment;
    const VkDescriptorImageInfo image_info = image_->getDescriptorInfo();
    std::vector<VkDescriptorBufferInfo> buffer_infos;
    // The writes keep pointers into this vector, so it must not reallocate while it grows. One
    // entry for the uniform block plus at most one per worker, for each frame, is the largest
    // number it can reach.
    buffer_infos.reserve(frames_.size() * (workers_.size() + 1));
    std::vector<VkWriteDescriptorSet> writes;
    for (FrameData &data : frames_) {
        data.ubo_set = allocate(set_layouts_[0]);
        data.obj_sets.assign(workers_.size(), VK_NULL_HANDLE);
        for (size_t w = 0; w < workers_.size(); ++w)
            if (data.obj_buffers[w]) data.obj_sets[w] = allocate(set_layouts_[1]);
        data.texture_set = allocate(set_layouts_[2]);

        buffer_infos.push_back({data.ubo, 0, param_block_size});
        auto write = vk::init<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET);
        write.dstSet = data.ubo_set;
        write.dstBinding = 0;
        write.descriptorCount = 1;
        write.descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
        write.pBufferInfo = &buffer_infos.back();
        writes.push_back(write);
        for (size_t w = 0; w < workers_.size(); ++w) {
            if (!data.obj_buffers[w]) continue;
            const uint64_t n = sim_.lists()[w].size();
            // The used bytes rounded up, capped at the buffer's real size. Ten 72-byte records at
            // alignment 64 give 768 out of 1280; one record at storage alignment 256 would give
            // 256, but a 128-byte buffer limits it to 128.
            const uint64_t range =
                std::min(aligned_size(n * object_data_size, storage_alignment), n * aligned_object_data_size_);
            buffer_infos.push_back({data.obj_buffers[w], 0, range});
            // The same structure is reused: push_back has copied the previous write, and the
            // binding and count stay valid for this one.
            write.dstSet = data.obj_sets[w];
            write.descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
            write.pBufferInfo = &buffer_infos.back();
            writes.push_back(write);
        }
        auto tex = vk::init<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET);
        tex.dstSet = data.texture_set;
        tex.dstBinding = 0;
        tex.descriptorCount = 1;
        tex.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
        tex.pImageInfo = &image_info;
        writes.push_back(tex);
    }
    vk::UpdateDescriptorSets(dev_, static_cast<uint32_t>(writes.size()), writes.data(), 0, nullptr);
}

// Also runs on frames that were only partly built: vmaDestroyBuffer accepts null handles, and the
// others are tested. Destroying the pools frees their sets and command buffers. The allocator must
// still exist if there are any frames.
void Hologram::destroy_frame_data()
{
    if (desc_pool_) vk::DestroyDescriptorPool(dev_, desc_pool_, nullptr);
    desc_pool_ = VK_NULL_HANDLE;
    for (FrameData &data : frames_) {
        for (size_t w = 0; w < data.obj_buffers.size(); ++w)
            vmaDestroyBuffer(allocator_, data.obj_buffers[w], data.obj_allocs[w]);
        vmaDestroyBuffer(allocator_, data.ubo, data.ubo_alloc);
        if (data.fence) vk::DestroyFence(dev_, data.fence, nullptr);
    }
    for (VkCommandPool pool : worker_pools_) vk::DestroyCommandPool(dev_, pool, nullptr);
    worker_pools_.clear();
    if (primary_pool_) vk::DestroyCommandPool(dev_, primary_pool_, nullptr);
    primary_pool_ = VK_NULL_HANDLE;
    texture_.reset();
    frames_.clear();
}

void Hologram::prepare_viewport(const VkExtent2D &extent)
{
    extent_ = extent;
    viewport_ = {0.0f, 0.0f, static_cast<float>(extent.width), static_cast<float>(extent.height), 0.0f, 1.0f};
    scissor_ = {{0, 0}, extent};
}

// The extent is stored first because update_camera takes the aspect ratio from it.
void Hologram::attach_swapchain()
{
    prepare_viewport(shell_->context().extent);
    update_camera();
}

// Nothing to release: framebuffers are read from the shell's context on each frame and not kept.
void Hologram::detach_swapchain() {}

// Keeps the eye position but folds the centre, up vector and projection into the matrix. The
// overload without arguments, called when a swapchain is attached, therefore reuses this eye but
// goes back to its own projection and looks at the origin.
void Hologram::update_camera(const vkm::vec3 &eye, const vkm::vec3 &center, const vkm::vec3 &up,
                             const vkm::mat4 &projection)
{
    eye_ = eye;
    view_projection_ = vkm::mul(vkm::mul(vkm::vulkan_clip(), projection), vkm::look_at(eye, center, up));
}

void Hologram::update_camera()
{
    // A zero height would divide by zero, so the aspect falls back to 1; 1920 by 1080 gives about
    // 1.78.
    const float aspect = extent_.height ? static_cast<float>(extent_.width) / static_cast<float>(extent_.height) : 1.0f;
    view_projection_ = vkm::mul(vkm::mul(vkm::vulkan_clip(), vkm::perspective(0.4f, aspect, 0.1f, 100.0f)),
                                vkm::look_at(eye_, vkm::vec3{0, 0, 0}, vkm::vec3{0, 0, 1}));
}

// With threads running, the steps proceed in parallel and may still be going when this returns;
// without them they are complete.
void Hologram::on_tick()
{
    for (auto &worker : workers_) worker->update_simulation();
}

void Hologram::update_simulation(const Worker &worker) { sim_.update(worker.index, worker.tick); }

// Records one worker's secondary buffer, possibly at the same time as the others. Each worker
// touches just the buffers, list and command buffer at its own index. The shared members it reads,
// frame_index_ among them, must not change until on_frame has waited for the workers.
void Hologram::draw_objects(Worker &worker)
{
    FrameData &data = frames_[static_cast<size_t>(frame_index_)];
    const size_t w = static_cast<size_t>(worker.index);
    VkCommandBuffer cmd = data.secondaries[w];

    // A secondary buffer that runs inside a render pass has to name that pass and subpass when it
    // begins.
    auto inherit = vk::init<VkCommandBufferInheritanceInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_INHERITANCE_INFO);
    inherit.renderPass = render_pass_;
    inherit.subpass = 0;
    inherit.framebuffer = worker.framebuffer;
    auto begin = vk::init<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
    begin.flags = VK_COMMAND_BUFFER_USAGE_RENDER_PASS_CONTINUE_BIT;
    begin.pInheritanceInfo = &inherit;
    vk::assert_success(vk::BeginCommandBuffer(cmd, &begin));
    // A secondary buffer inherits neither the viewport and scissor nor the pipeline and buffer
    // bindings, so each one sets its own.
    vk::CmdSetViewport(cmd, 0, 1, &viewport_);
    vk::CmdSetScissor(cmd, 0, 1, &scissor_);
    vk::CmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline_);
    meshes_->cmd_bind_buffers(cmd);

    const std::vector<MeshInstance> &list = sim_.lists()[w];
    // With nothing to draw, the buffer is still begun and ended, because on_frame executes every
    // secondary of the frame.
    if (data.obj_mapped[w] && !list.empty()) {
        uint8_t *out = data.obj_mapped[w];
        const float weight = 1.0f;
        for (size_t i = 0; i < list.size(); ++i) {
            // Each record is a 64-byte matrix, then alpha at byte 64 and weight at byte 68, 72
            // bytes written in all. Record i starts at object_data_size * i with no further
            // padding, a layout the vertex shader has to share.
            uint8_t *record = out + object_data_size * i;
            std::memcpy(record, list[i].model.data(), 64);
            std::memcpy(record + 64, &list[i].alpha, 4);
            std::memcpy(record + 68, &weight, 4);
        }
        const VkDescriptorSet sets[3] = {data.ubo_set, data.obj_sets[w], data.texture_set};
        vk::CmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline_layout_, 0, 3, sets, 0, nullptr);
        meshes_->cmd_draw_indexed(cmd, Meshes::MESH_GLOBE, static_cast<uint32_t>(list.size()));
    }
    vk::assert_success(vk::EndCommandBuffer(cmd));
}

// Draws one frame: waits until the slot is free, fills its uniforms, lets the workers record while
// the primary buffer is begun, then joins the two and submits. Returns without drawing when no
// frame data or shell is present.
void Hologram::on_frame(float)
{
    if (frames_.empty() || !shell_) return;
    const nqdcvulkanbase::Context &ctx = shell_->context();
    const nqdcvulkanbase::BackBuffer &back = ctx.acquired_back_buffer;
    if (back.image_index >= ctx.swapchain_framebuffers.size())
        throw std::runtime_error("No framebuffer for the acquired image!");
    VkFramebuffer framebuffer = ctx.swapchain_framebuffers[back.image_index];
    FrameData &data = frames_[static_cast<size_t>(frame_index_)];

    // The fence signals when the GPU has finished this slot's previous submit. Until then its
    // command buffers and mapped memory may still be read, so nothing in the slot is touched
    // before this wait.
    vk::assert_success(vk::WaitForFences(dev_, 1, &data.fence, VK_TRUE, UINT64_MAX));
    vk::assert_success(vk::ResetFences(dev_, 1, &data.fence));

    const float light_pos[3] = {100.0f, 100.0f, 100.0f}, light_color[3] = {1.0f, 1.0f, 1.0f};
    // The two three-float vectors start at bytes 0 and 16, since a vec3 in a uniform block is
    // aligned to 16 bytes. The matrix takes bytes 32 to 95.
    std::memcpy(data.ubo_mapped, light_pos, sizeof light_pos);
    std::memcpy(data.ubo_mapped + 16, light_color, sizeof light_color);
    std::memcpy(data.ubo_mapped + 32, view_projection_.data(), 64);

    // With threads this only posts the work, and recording overlaps with the code below; without
    // them each secondary is finished here.
    for (auto &worker : workers_) worker->draw_objects(framebuffer);

    // Every worker idle before the frame goes on or fails: the first failure is raised once
    // all have stopped recording.
    auto wait_workers = [&] {
        std::exception_ptr failure;
        for (auto &worker : workers_) {
            try {
                worker->wait_idle();
            } catch (...) {
                if (!failure) failure = std::current_exception();
            }
        }
        if (failure) std::rethrow_exception(failure);
    };
    VkCommandBuffer cmd = data.primary;
    VkResult r = vk::BeginCommandBuffer(cmd, &primary_cmd_begin_info_);
    if (r != VK_SUCCESS) {
        // The workers are still using this frame's data, so they must be done before an error
        // leaves the function.
        wait_workers();
        vk::assert_success(r);
    }
    // Makes the workers' writes to the object buffers visible to the vertex shader. The workers
    // may still be writing while this is recorded, which does no harm: the barrier takes effect on
    // the GPU after the submit, and the submit comes after wait_workers. It is recorded before the
    // render pass begins, as a buffer barrier does not belong inside this one.
    std::vector<VkBufferMemoryBarrier2> barriers;
    for (VkBuffer buffer : data.obj_buffers) {
        if (!buffer) continue;
        auto barrier = vk::init<VkBufferMemoryBarrier2>(VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER_2);
        barrier.srcStageMask = VK_PIPELINE_STAGE_2_HOST_BIT;
        barrier.srcAccessMask = VK_ACCESS_2_HOST_WRITE_BIT;
        barrier.dstStageMask = VK_PIPELINE_STAGE_2_VERTEX_SHADER_BIT;
        barrier.dstAccessMask = VK_ACCESS_2_SHADER_READ_BIT;
        barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.buffer = buffer;
        barrier.offset = 0;
        barrier.size = VK_WHOLE_SIZE;
        barriers.push_back(barrier);
    }
    if (!barriers.empty()) {
        auto dependency = vk::init<VkDependencyInfo>(VK_STRUCTURE_TYPE_DEPENDENCY_INFO);
        dependency.bufferMemoryBarrierCount = static_cast<uint32_t>(barriers.size());
        dependency.pBufferMemoryBarriers = barriers.data();
        vkCmdPipelineBarrier2(cmd, &dependency);
    }
    render_pass_begin_info_.framebuffer = framebuffer;
    render_pass_begin_info_.renderArea = {{0, 0}, extent_};
    // With this contents flag the subpass takes its commands from secondary buffers, so draws
    // cannot be recorded directly into the primary here.
    vk::CmdBeginRenderPass(cmd, &render_pass_begin_info_, VK_SUBPASS_CONTENTS_SECONDARY_COMMAND_BUFFERS);
    // A secondary buffer must have been ended before it can be executed from the primary, so
    // recording has to be complete at this point.
    wait_workers();
    // The count may not be zero. The buffers run in worker order whichever finished first, which
    // keeps the order of blended draws the same from frame to frame.
    if (!data.secondaries.empty())
        vk::CmdExecuteCommands(cmd, static_cast<uint32_t>(data.secondaries.size()), data.secondaries.data());
    vk::CmdEndRenderPass(cmd);
    vk::assert_success(vk::EndCommandBuffer(cmd));

    primary_cmd_submit_info_.pWaitSemaphores = &back.acquire_semaphore;
    primary_cmd_submit_info_.pCommandBuffers = &cmd;
    primary_cmd_submit_info_.pSignalSemaphores = &back.render_semaphore;
    // The fence passed here is the one the next use of this slot waits on.
    vk::assert_success(vk::QueueSubmit(queue_, 1, &primary_cmd_submit_info_, data.fence));
    // Advanced last, since the workers use frame_index_ to find their slot. With 2 frames it goes
    // 0, 1, 0.
    frame_index_ = (frame_index_ + 1) % static_cast<int>(frames_.size());
}
