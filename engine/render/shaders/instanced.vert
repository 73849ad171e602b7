#version 310 es
// Instances of a draw group: per-instance data in the batch's storage buffer window.
// _ObjectToWorld is a packed 3x4 matrix (12 floats, column by column) per instance;
// u_visible maps gl_InstanceID to the instance's slot in the window.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in vec2 a_uv2;
layout(std430, binding = 0) readonly buffer InstanceData { float data[]; };
layout(std430, binding = 1) readonly buffer VisibleInstances { int visible[]; };
uniform mat4 u_viewProjection;
uniform vec4 _MainTex_ST;
uniform uint _ObjectToWorld;   // byte offset, kPerInstanceBit set
uniform uint _BaseColor;
uniform int u_visibleStart;
out vec2 v_uv;
out vec2 v_uv2;
out vec4 v_color;
vec4 readColor(int slot) {
    if (_BaseColor == 0u) return vec4(1.0);
    bool perInstance = (_BaseColor & 0x80000000u) != 0u;
    int at = int(_BaseColor & 0x7fffffffu) / 4 + (perInstance ? slot * 4 : 0);
    return vec4(data[at], data[at + 1], data[at + 2], data[at + 3]);
}
void main() {
    int slot = visible[u_visibleStart + gl_InstanceID];
    int at = int(_ObjectToWorld & 0x7fffffffu) / 4 + slot * 12;
    mat4 model = mat4(vec4(data[at + 0], data[at + 1], data[at + 2], 0.0),
                      vec4(data[at + 3], data[at + 4], data[at + 5], 0.0),
                      vec4(data[at + 6], data[at + 7], data[at + 8], 0.0),
                      vec4(data[at + 9], data[at + 10], data[at + 11], 1.0));
    v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
    v_uv2 = a_uv2;
    v_color = a_color * readColor(slot);
    gl_Position = u_viewProjection * model * vec4(a_position, 1.0);
}
