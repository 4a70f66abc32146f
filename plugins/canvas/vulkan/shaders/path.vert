#version 450
// A trail: a line strip through its points, coloured by their attribute.

layout(location = 0) in vec3 in_pos;
layout(location = 1) in vec3 in_attr;

layout(std140, set = 0, binding = 0) uniform param_block {
    vec3 light_pos;
    vec3 light_color;
    mat4 model;
    mat4 view_projection;
    float alpha;
} params;

layout(location = 0) out vec3 color;
layout(location = 1) out float alpha;
layout(location = 2) out float accel;

void main()
{
    gl_Position = params.view_projection * vec4(in_pos, 1.0);
    gl_PointSize = 1.0;
    color = params.light_color;
    alpha = params.alpha;
    accel = in_attr.x;
}
