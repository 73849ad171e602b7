#version 310 es
// Baked vertex animation: _AnimTex has one row per frame (the first row on top) and one
// texel per vertex, the object-space position in RGB (half floats). _AnimationTime =
// (frame counter, the clip's first row, 1, 1); the counter runs on, and the clip's
// _AnimationFrameCount wraps it.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in vec2 a_uv2;
uniform mat4 u_model;
uniform mat4 u_normalMatrix;
uniform mat4 u_viewProjection;
uniform vec4 _MainTex_ST;
uniform vec4 u_lightmapST;
uniform highp sampler2D _AnimTex;
uniform vec4 _AnimationTime;
uniform float _AnimationFrameCount;
out vec2 v_uv;
out vec2 v_uv2;
out vec4 v_color;
out vec3 v_normal;
void main() {
    ivec2 size = textureSize(_AnimTex, 0);
    vec3 position = a_position;
    if (size.x > gl_VertexID && size.y > 0) {
        int frame = int(_AnimationTime.x);
        int count = int(_AnimationFrameCount);
        if (count > 0) frame = frame % count;
        int row = clamp(int(_AnimationTime.y) + frame, 0, size.y - 1);
        // Texture rows are stored top first and uploaded bottom first.
        position = texelFetch(_AnimTex, ivec2(gl_VertexID, size.y - 1 - row), 0).xyz;
    }
    v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
    v_uv2 = a_uv2 * u_lightmapST.xy + u_lightmapST.zw;
    v_color = a_color;
    v_normal = normalize(mat3(u_normalMatrix) * a_normal);
    gl_Position = u_viewProjection * u_model * vec4(position, 1.0);
}
