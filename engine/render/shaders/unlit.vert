#version 310 es
// World meshes: object to world, then the camera.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in vec2 a_uv2;
uniform mat4 u_model;
uniform mat4 u_viewProjection;
uniform vec4 _MainTex_ST;
uniform vec4 u_lightmapST;
out vec2 v_uv;
out vec2 v_uv2;
out vec4 v_color;
void main() {
    v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
    v_uv2 = a_uv2 * u_lightmapST.xy + u_lightmapST.zw;
    v_color = a_color;
    gl_Position = u_viewProjection * u_model * vec4(a_position, 1.0);
}
