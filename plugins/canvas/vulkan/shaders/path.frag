#version 450
// A trail's colour: a ramp over the point's attribute, blue, green, yellow, red.

layout(location = 0) in vec3 color;
layout(location = 1) in float alpha;
layout(location = 2) in float accel;

layout(location = 0) out vec4 frag_color;

void main()
{
    const vec3 colorA = vec3(0.0, 0.0, 1.0);
    const vec3 colorB = vec3(0.0, 1.0, 0.0);
    const vec3 colorC = vec3(1.0, 1.0, 0.0);
    const vec3 colorD = vec3(1.0, 0.0, 0.0);
    vec3 ramp;
    if (accel < 0.33)
        ramp = mix(colorA, colorB, accel / 0.33);
    else if (accel < 0.66)
        ramp = mix(colorB, colorC, (accel - 0.33) / 0.33);
    else
        ramp = mix(colorC, colorD, (accel - 0.66) / 0.34);
    frag_color = vec4(ramp, alpha * 0.3);
}
