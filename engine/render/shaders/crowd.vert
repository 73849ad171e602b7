#version 310 es
// Crowd agents: per-instance data in the batch's window as three arrays at the byte
// offsets the batch gives: object-to-world and world-to-object packed 3x4 matrices
// (12 floats, column by column) and one float4, _BaseColor, read as 0..255 per channel.
// u_visible maps gl_InstanceID to the agent's slot in the window.
// With CROWD_ANIMATION the mesh also plays a baked clip from _AnimTex (see
// vertex_animation.vert); the whole group shares the material's _AnimationTime.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in vec2 a_uv2;
layout(std430, binding = 0) readonly buffer InstanceData { float data[]; };
layout(std430, binding = 1) readonly buffer VisibleInstances { int visible[]; };
uniform mat4 u_viewProjection;
uniform vec4 _MainTex_ST;
uniform uint _ObjectToWorld;   // byte offsets, kPerInstanceBit set
uniform uint _WorldToObject;
uniform uint _BaseColor;
uniform int u_visibleStart;
#ifdef CROWD_ANIMATION
uniform highp sampler2D _AnimTex;
uniform vec4 _AnimationTime;
uniform float _AnimationFrameCount;
#endif
out vec2 v_uv;
out vec2 v_uv2;
out vec4 v_color;
out vec3 v_normal;
int firstFloat(uint property, int slot, int floats) {
    bool perInstance = (property & 0x80000000u) != 0u;
    return int(property & 0x7fffffffu) / 4 + (perInstance ? slot * floats : 0);
}
mat4 packedMatrix(uint property, int slot) {
    int at = firstFloat(property, slot, 12);
    return mat4(vec4(data[at + 0], data[at + 1], data[at + 2], 0.0),
                vec4(data[at + 3], data[at + 4], data[at + 5], 0.0),
                vec4(data[at + 6], data[at + 7], data[at + 8], 0.0),
                vec4(data[at + 9], data[at + 10], data[at + 11], 1.0));
}
void main() {
    int slot = visible[u_visibleStart + gl_InstanceID];
    mat4 model = packedMatrix(_ObjectToWorld, slot);
    mat4 inverseModel = packedMatrix(_WorldToObject, slot);
    int c = firstFloat(_BaseColor, slot, 4);
    vec4 tint = vec4(data[c], data[c + 1], data[c + 2], data[c + 3]) / 255.0;
    vec3 position = a_position;
#ifdef CROWD_ANIMATION
    ivec2 size = textureSize(_AnimTex, 0);
    if (size.x > gl_VertexID && size.y > 0) {
        int frame = int(_AnimationTime.x);
        int count = int(_AnimationFrameCount);
        if (count > 0) frame = frame % count;
        int row = clamp(int(_AnimationTime.y) + frame, 0, size.y - 1);
        // Texture rows are stored top first and uploaded bottom first.
        position = texelFetch(_AnimTex, ivec2(gl_VertexID, size.y - 1 - row), 0).xyz;
    }
#endif
    v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
    v_uv2 = a_uv2;
    v_color = a_color * tint;
    // Normals go through the inverse's transpose, so scaled agents stay lit right.
    v_normal = normalize(transpose(mat3(inverseModel)) * a_normal);
    gl_Position = u_viewProjection * model * vec4(position, 1.0);
}
