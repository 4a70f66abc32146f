#version 450
// The globes' colour: the lit colour mixed with the texture by the record's weight.

layout(location = 0) in vec3 color;
layout(location = 1) in float alpha;
layout(location = 2) in vec2 uv_coords;
layout(location = 3) in float weight;

layout(set = 2, binding = 0) uniform sampler2D texture_sampler;

layout(location = 0) out vec4 frag_color;

void main()
{
    frag_color = mix(vec4(color, alpha), texture(texture_sampler, uv_coords), weight);
}
