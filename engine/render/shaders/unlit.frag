#version 310 es
precision mediump float;
in vec2 v_uv;
in vec2 v_uv2;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform sampler2D u_lightmap;
uniform int u_hasLightmap;
out vec4 o_color;
void main() {
    vec4 c = texture(_MainTex, v_uv) * _Color * v_color;
    if (u_hasLightmap != 0) c.rgb *= texture(u_lightmap, v_uv2).rgb;
    o_color = c;
}
