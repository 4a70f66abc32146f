#version 450
// A particle: a glow stretched along its motion, coloured by its speed.

layout(location = 0) in vec3 color;
layout(location = 1) in float alpha;
layout(location = 2) in vec3 vel;

layout(location = 0) out vec4 frag_color;

void main()
{
    vec2 uv = gl_PointCoord * 2.0 - 1.0;
    vec2 vel2D = normalize(vel.xy + vec2(0.00001, 0.00001));
    float along = dot(uv, vel2D);
    float perp = length(uv - vel2D * along);
    float glow = exp(-max(0.0, along));
    float spread = smoothstep(0.6, 0.0, perp);
    float final_alpha = alpha * glow * spread;

    float speed = clamp(10.0 * length(vel), 0.0, 1.0);
    const vec3 c0 = vec3(0.3, 0.5, 1.0);
    const vec3 c1 = vec3(0.3, 1.0, 4.0);
    const vec3 c2 = vec3(1.0, 1.0, 0.3);
    const vec3 c3 = vec3(1.0, 0.5, 0.5);
    vec3 ramp;
    if (speed < 0.2)
        ramp = mix(c0, c1, speed / 0.2);
    else if (speed < 0.5)
        ramp = mix(c1, c2, (speed - 0.2) / 0.3);
    else
        ramp = mix(c2, c3, (speed - 0.5) / 0.5);
    frag_color = vec4(ramp, final_alpha);
}
