#version 450
// The globes: lit by one point light, placed by their per-object records.

layout(location = 0) in vec3 in_pos;
layout(location = 1) in vec3 in_normal;
layout(location = 2) in vec2 in_uv;

layout(std140, set = 0, binding = 0) uniform param_block {
    vec3 light_pos;
    float _pad1;
    vec3 light_color;
    float _pad2;
    mat4 view_projection;
} params;

struct MeshInstance {
    mat4 model;
    float alpha;
    float texture_weight;
    float _padding1;
    float _padding2;
};

layout(std430, set = 1, binding = 0) readonly buffer instance_block {
    MeshInstance instances[];
};

layout(location = 0) out vec3 color;
layout(location = 1) out float alpha;
layout(location = 2) out vec2 uv_coords;
layout(location = 3) out float weight;

void main()
{
    MeshInstance inst = instances[gl_InstanceIndex];
    vec3 world_light = (inst.model * vec4(params.light_pos, 1.0)).xyz;
    vec3 world_pos = (inst.model * vec4(in_pos, 1.0)).xyz;
    vec3 world_normal = mat3(inst.model) * in_normal;
    vec3 light_dir = world_light - world_pos;
    float brightness = abs(dot(light_dir, world_normal) / length(light_dir) / length(world_normal));
    gl_Position = params.view_projection * vec4(world_pos, 1.0);
    color = params.light_color * brightness;
    alpha = inst.alpha;
    uv_coords = in_uv;
    weight = inst.texture_weight;
}
